/*
 * A date on day 0 shows as a time alone in the shown time format; any other date goes through
 * FormatOleDate.
 */
#include "scheduledatetext.h"

#include <QLocale>
#include <QTime>

#include "datetext.h"

QString ScheduleDateText(DATE date) {
    const std::int64_t seconds = OleDateSeconds(date);
    if (seconds >= 0 && seconds < 86400)
        return QLocale().toString(QTime(0, 0).addSecs(static_cast<int>(seconds)),
                                  ShownTimeFormat());
    return FormatOleDate(date, true);
}
