// Whether the display the environment names answers, asked without a window
// toolkit: a program that must not start work it cannot finish asks before
// it starts it. Only a display on this machine is asked (a connection to the
// X server's or the Wayland compositor's socket, closed at once); one chosen
// with QT_QPA_PLATFORM or on another machine is taken as it is named.
// Reads the environment; any thread.
#pragma once

namespace os {

bool DisplayAnswers();

}  // namespace os
