// WhenModal: for the Qt tests of every program. Runs fn on the modal dialog
// of type T as soon as one is open (a dialog that exec() would otherwise
// block the test on). Header only; the tests that include it link the
// widgets. User-interface thread.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

template <typename T>
void WhenModal(std::function<void(T*)> fn) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [fn, poll] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            fn(dialog);
            *poll = nullptr;
        } else {
            QTimer::singleShot(10, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}
