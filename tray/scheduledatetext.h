// How the schedule dialogs show a start or a next run: with the one date pair
// of the programs (user's locale, four-digit year, seconds), a time alone for
// a date on day 0 and a date alone at midnight, so that what is shown parses
// back to the same second. User-interface thread (QLocale's default).
#pragma once

#include <QString>

#include "criteria/oledate.h"

QString ScheduleDateText(DATE date);
