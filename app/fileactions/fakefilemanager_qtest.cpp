// A stand-in for the desktop's file manager in tests: claims
// org.freedesktop.FileManager1 on the session bus and appends each call
// ("Method uri uri ...") as one line to the file named by its argument.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QStringList>

class CFakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit CFakeFileManager(QString log) : m_log(std::move(log)) {}

public slots:
    void ShowFolders(const QStringList& uris, const QString&) { Log("ShowFolders", uris); }
    void ShowItems(const QStringList& uris, const QString&) { Log("ShowItems", uris); }
    void ShowItemProperties(const QStringList& uris, const QString&) { Log("ShowItemProperties", uris); }

private:
    void Log(const char* method, const QStringList& uris) {
        QFile file(m_log);
        if (!file.open(QIODevice::Append)) return;
        file.write(QByteArray(method) + ' ' + uris.join(' ').toUtf8() + '\n');
    }
    QString m_log;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    CFakeFileManager manager(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.FileManager1"))
        return 1;
    return app.exec();
}

#include "fakefilemanager_qtest.moc"
