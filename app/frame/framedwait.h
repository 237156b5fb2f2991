// ShowFramed: shows a top-level window and waits, a bounded time, until it is
// on the screen, so that the window manager has framed and placed it. A
// dialog opened at once over it (a first start's Index Properties, the
// Search dialog of the index opened at start) is then centred from where the
// window is; before, the toolkit guesses the size of a frame it has not seen
// and the dialog stands off the window's middle. A frame that then reaches
// past the screen's free area is shrunk and moved into it, so that its title
// bar and its edges stay within reach. Only the user's input is
// held back meanwhile; timers and bus calls run. On a platform without a
// window manager (offscreen) it returns at once. User-interface thread only.
#pragma once

class QWidget;

void ShowFramed(QWidget& window);
