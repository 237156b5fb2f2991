#include "frame/framedwait.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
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
}
