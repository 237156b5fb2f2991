// The one mapping between a QFont and the 60-byte font record stored in the
// index document and the settings: height = minus the pixel size, weight on
// the same 100-900 scale, italic, underline and strike-out as flags, the face
// name in Windows-1252 cut to 31 bytes. Plain functions; user-interface thread
// (QFont).
#pragma once

#include <QFont>

#include "base/logfont.h"

QFont FontFromLogFont(const LogFont& record);
LogFont LogFontFromFont(const QFont& font);
