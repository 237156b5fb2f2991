/*
 * Hands out icons whose engine holds only a theme name, resolves it with QIcon::fromTheme on the
 * first paint, size, pixmap or null query, and keeps the result. Every later query is answered
 * from that kept icon.
 */
#include "frame/deferredthemeicon.h"

#include <QIconEngine>
#include <QPainter>
#include <optional>

namespace {

class CDeferredThemeIconEngine : public QIconEngine {
public:
    explicit CDeferredThemeIconEngine(const QString& name) : m_name(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The scale is passed on as the device pixel ratio of QIcon::pixmap.
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Answered from the stored name, so asking it triggers no lookup.
    QString iconName() override { return m_name; }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("CDeferredThemeIconEngine"); }
    // The copy carries the name and any icon already resolved, so it does not search again.
    QIconEngine* clone() const override { return new CDeferredThemeIconEngine(*this); }

private:
    // A name the theme lacks yields a null icon, which is kept as well, so the costly search runs
    // at most once per engine.
    const QIcon& Icon() {
        if (!m_icon) m_icon = QIcon::fromTheme(m_name);
        return *m_icon;
    }

    QString m_name;
    std::optional<QIcon> m_icon;
};

}  // namespace

QIcon DeferredThemeIcon(const QString& name) { return QIcon(new CDeferredThemeIconEngine(name)); }
