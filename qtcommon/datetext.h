// The one pair of date functions of the programs: an OLE date shown in the
// user's locale with a four-digit year and seconds, and a typed date read
// back with the shown formats first, then with the engine's parser (ISO
// 8601, numbers in the locale's order, English month names). Local time
// throughout. Any thread (QLocale's default is set at start-up).
#pragma once

#include <QString>

#include "criteria/oledate.h"

// The date and time; a whole day (time 00:00:00) is shown as a date only
// when dateOnlyWhenMidnight is set.
QString FormatOleDate(DATE date, bool dateOnlyWhenMidnight = false);
// False (date untouched) when the text is no date this program reads.
bool ParseOleDate(const QString& text, DATE& date);

// The formats FormatOleDate uses, for fields that show an example.
QString ShownDateFormat();
QString ShownTimeFormat();
