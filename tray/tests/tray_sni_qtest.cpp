// TovrinUtil itself under a virtual display, on a private session bus with a
// fake status-notifier watcher: the icon registers with the suite's picture
// and its tooltip, Activate
// starts the main program, the exported menu holds the six items in order, a
// second start ends at once, and a watcher that comes late still gets the icon.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include "fakewatcher.h"
#include "suiteicon.h"
#include "trayfixture.h"

namespace {

// The labels of the top level of a com.canonical.dbusmenu layout
// (ia{sv}av), visible items only.
QStringList MenuLabels(const QDBusArgument& layout) {
    QStringList labels;
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument item = child.variant().value<QDBusArgument>();
        int childId = 0;
        QVariantMap childProperties;
        item.beginStructure();
        item >> childId >> childProperties;
        item.endStructure();
        if (childProperties.value(QStringLiteral("visible"), true).toBool())
            labels << childProperties.value(QStringLiteral("label")).toString();
    }
    layout.endArray();
    layout.endStructure();
    return labels;
}

// The largest picture of an item's IconPixmap (a(iiay), ARGB32 in network
// byte order).
QImage LargestPixmap(const QDBusArgument& pixmaps) {
    QImage largest;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int w = 0, h = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> w >> h >> bytes;
        pixmaps.endStructure();
        if (w <= largest.width() || bytes.size() != w * h * 4) continue;
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + (y * w + x) * 4;
                image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        largest = image;
    }
    pixmaps.endArray();
    return largest;
}

// The tooltip's title and text from (sa(iiay)ss).
QString ToolTipText(const QDBusArgument& tip) {
    QString iconName, title, text;
    tip.beginStructure();
    tip >> iconName;
    LargestPixmap(tip);
    tip >> title >> text;
    tip.endStructure();
    return title + QLatin1Char('|') + text;
}

}  // namespace

class TraySniTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TrayFixture> m_f;
    FakeStatusNotifierWatcher m_watcher;
    QProcess m_tray;

    void StartTray(QProcess& process) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A copy in a folder of its own, so it cannot find the real main
        // program beside it and starts the fakes on Settings\Path.
        const QString copy = m_f->Path(QStringLiteral("own/TovrinUtil"));
        if (!QFile::exists(copy)) {
            QDir().mkpath(m_f->Path(QStringLiteral("own")));
            QVERIFY(QFile::copy(QStringLiteral(TOVRINUTIL_PATH), copy));
        }
        process.start(copy, {});
        QVERIFY(process.waitForStarted(10000));
    }

private slots:
    void init() { m_f = std::make_unique<TrayFixture>(); }
    void cleanup() {
        if (m_tray.state() != QProcess::NotRunning) {
            m_tray.terminate();
            if (!m_tray.waitForFinished(5000)) m_tray.kill();
            m_tray.waitForFinished(5000);
        }
        m_watcher.Release();
        m_f.reset();
    }

    void iconRegistersWithTooltipActivateAndMenu() {
        QVERIFY(m_watcher.Claim());
        StartTray(m_tray);
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.m_registrations.isEmpty(), 20000);
        const QString service = m_watcher.m_registrations.front().first;
        const QString given = m_watcher.m_registrations.front().second;
        const QString path =
            given.startsWith(QLatin1Char('/')) ? given : QStringLiteral("/StatusNotifierItem");

        QDBusConnection bus = QDBusConnection::sessionBus();
        auto get = [&](const QString& name) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                service, path, "org.freedesktop.DBus.Properties", "Get");
            call << QStringLiteral("org.kde.StatusNotifierItem") << name;
            QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
            return reply.arguments().value(0).value<QDBusVariant>().variant();
        };
        QTRY_VERIFY(
            ToolTipText(get("ToolTip").value<QDBusArgument>()).contains(QStringLiteral("Tovrin")));
        // The host draws the suite icon, sent as pixels (no theme need hold it).
        const QImage shown = LargestPixmap(get("IconPixmap").value<QDBusArgument>());
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 SuiteIcon().pixmap(shown.size()).toImage().convertToFormat(QImage::Format_ARGB32));

        const QString menuPath = get("Menu").value<QDBusObjectPath>().path();
        QVERIFY(!menuPath.isEmpty());
        QDBusMessage layoutCall = QDBusMessage::createMethodCall(
            service, menuPath, "com.canonical.dbusmenu", "GetLayout");
        layoutCall << 0 << -1 << QStringList();
        const QDBusMessage layout = bus.call(layoutCall, QDBus::Block, 10000);
        QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(MenuLabels(layout.arguments().value(1).value<QDBusArgument>()),
                 QStringList({"Note", "Tovrin", "Tovrin 2nd Copy", "Schedule", "Exit", "Cancel"}));

        QDBusMessage activate =
            QDBusMessage::createMethodCall(service, path, "org.kde.StatusNotifierItem", "Activate");
        activate << 10 << 10;
        QCOMPARE(bus.call(activate, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(m_f->Records(), QVector<Record>({{"Tovrin"}}), 10000);

        // A second TovrinUtil finds the first and ends.
        QProcess second;
        StartTray(second);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(m_tray.state(), QProcess::Running);
    }

    void iconWaitsForAWatcherThatComesLate() {
        StartTray(m_tray);
        // Long enough for TovrinUtil to have looked for the watcher and not found it.
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("com.saltfen.TovrinUtil")),
                                 20000);
        QTest::qWait(500);
        QVERIFY(m_watcher.m_registrations.isEmpty());
        QVERIFY(m_watcher.Claim());
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.m_registrations.isEmpty(), 20000);
    }
};

QTEST_MAIN(TraySniTest)
#include "tray_sni_qtest.moc"
