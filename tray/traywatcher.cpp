/*
 * Subscribes to registration of the watcher's name and starts a single-shot timer, both parented
 * to owner. Both signals reach one shared finish lambda, which calls ready.
 */
#include "traywatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <memory>

void WhenTrayMayExist(QObject* owner, int boundMilliseconds, std::function<void()> ready) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = QString::fromLatin1(kStatusNotifierWatcher);
    // Without a bus or its interface no registration could ever be seen, so ready runs now rather
    // than after the bound.
    if (!bus.isConnected() || !bus.interface() || bus.interface()->isServiceRegistered(name)) {
        ready();
        return;
    }
    auto* watcher =
        new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForRegistration, owner);
    auto* bound = new QTimer(owner);
    bound->setSingleShot(true);
    // Whichever comes first calls ready, once, and ends both.
    auto pending = std::make_shared<std::function<void()>>(std::move(ready));
    auto finish = [pending, watcher, bound] {
        if (!*pending) return;
        // The slot is emptied before ready runs, so a signal arriving during ready finds nothing
        // to call.
        std::function<void()> call = std::move(*pending);
        *pending = nullptr;
        watcher->deleteLater();
        bound->deleteLater();
        call();
    };
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, owner, finish);
    QObject::connect(bound, &QTimer::timeout, owner, finish);
    bound->start(boundMilliseconds);
    // The watcher may have come between the first look and the subscription.
    if (bus.interface()->isServiceRegistered(name)) finish();
}
