#include "frame/framedwait.h"

#include <algorithm>

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The longest wait for the window manager (a loaded machine is slow; with
// none, the window is exposed at once).
constexpr int kFramedWaitMs = 5000;

// Ends the wait at the window's first expose.
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(QEventLoop& loop) : m_loop(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) m_loop.quit();
        return false;
    }

private:
    QEventLoop& m_loop;
};

// A window as big as the screen, or placed as it was on a bigger one, has
// its title bar or its bottom off the screen once framed, out of the user's
// reach: the frame is shrunk to the screen's free area and moved into it.
void KeepFrameOnScreen(QWidget& window) {
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QScreen* screen = window.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (area.contains(frame)) return;
    const QRect client = window.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QSize size(std::min(client.width(), area.width() - margins.left() - margins.right()),
                     std::min(client.height(), area.height() - margins.top() - margins.bottom()));
    QRect fitted(frame.topLeft(), size.grownBy(margins));
    if (fitted.right() > area.right()) fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom()) fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left()) fitted.moveLeft(area.left());
    if (fitted.top() < area.top()) fitted.moveTop(area.top());
    window.setGeometry(fitted.marginsRemoved(margins));
}

}  // namespace

void ShowFramed(QWidget& window) {
    window.show();
    QWindow* handle = window.windowHandle();
    // The offscreen platform frames nothing and exposes at once.
    if (!handle || handle->isExposed() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QEventLoop loop;
    ExposeWatch watch(loop);
    handle->installEventFilter(&watch);
    QTimer::singleShot(kFramedWaitMs, &loop, &QEventLoop::quit);
    if (!handle->isExposed()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    handle->removeEventFilter(&watch);
    KeepFrameOnScreen(window);
}
