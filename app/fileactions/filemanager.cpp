/*
 * Asks the desktop file manager over the D-Bus session bus to show files in their folder or to
 * show their properties. When ShowItems fails, it falls back to launching the first path's folder.
 * ServiceAvailable accepts a service that is either running or only activatable. Call turns the
 * paths into file URIs and waits up to five seconds for a reply.
 */
#include "fileactions/filemanager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>

#include "core/fileactions.h"
#include "core/fileuri.h"

namespace {

constexpr const char* kService = "org.freedesktop.FileManager1";
constexpr const char* kPath = "/org/freedesktop/FileManager1";
constexpr int kTimeoutMs = 5000;

bool ServiceAvailable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // When the service is not running, the bus daemon's list of activatable names tells whether it
    // can be started on demand.
    if (bus.interface()->isServiceRegistered(kService)) return true;
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListActivatableNames"));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toStringList().contains(kService);
}

bool Call(const char* method, const std::vector<std::string>& paths) {
    if (paths.empty() || !ServiceAvailable()) return false;
    QStringList uris;
    // The URIs hold only ASCII: every other byte is percent-encoded.
    for (const std::string& p : paths) uris << QString::fromLatin1(FileUri(p));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    // The empty string fills the startup id argument that the FileManager1 methods take after the
    // URI list.
    call << uris << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool ShowItemsInFolder(const std::vector<std::string>& paths) {
    if (paths.empty()) return false;
    if (Call("ShowItems", paths)) return true;
    std::string folder = paths.front();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
    return StartProgram(LaunchArguments(folder));
}

bool CanShowItemProperties() { return ServiceAvailable(); }

bool ShowItemProperties(const std::vector<std::string>& paths) {
    return Call("ShowItemProperties", paths);
}
