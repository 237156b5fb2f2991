// Makes an object's D-Bus adaptors usable at once. QtDBus completes the
// list of an object's adaptors through a queued call, and a message handled
// before that call ran finds no interface (UnknownMethod): a client that is
// handed a new object's path, or that reaches a name the moment it is
// claimed, may call that soon. Run right after the adaptors were made.
// User-interface thread.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

inline void MakeAdaptorsReady(QObject* object) {
    for (QObject* child : object->children())
        QCoreApplication::sendPostedEvents(child, QEvent::MetaCall);
}
