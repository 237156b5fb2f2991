// The program icon of the note taker (a sheet of ruled paper), drawn rather
// than loaded so that the program needs no files beside it. User-interface
// thread.
#pragma once

#include <QIcon>

QIcon NoteIcon();
