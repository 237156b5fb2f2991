/*
 * Converts between OLE dates and text in the current QLocale. Formatting splits the date's seconds
 * into whole days from the 1899-12-30 epoch and a time of day, then prints both with the locale's
 * short formats widened to a four-digit year and seconds. Parsing tries those widened formats,
 * then the locale's own, trying date with time before date alone, and finally hands the text to
 * ParseDateTime with the user's date order and today's local time.
 */
#include "datetext.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

#include "os/localtime.h"

namespace {

const QDate kOleEpoch(1899, 12, 30);

QString WithFourDigitYear(QString format) {
    // "dd.MM.yy" becomes "dd.MM.yyyy"; a format that already holds yyyy is left alone.
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString WithSeconds(QString format) {
    if (!format.contains(QLatin1Char('s'))) {
        // Seconds go right after the last mm, the minutes: "h:mm AP" becomes "h:mm:ss AP"; a
        // format with any 's' is kept as it is.
        int at = format.lastIndexOf(QLatin1String("mm"));
        if (at >= 0) format.insert(at + 2, QLatin1String(":ss"));
    }
    return format;
}

}  // namespace

QString ShownDateFormat() {
    return WithFourDigitYear(QLocale().dateFormat(QLocale::ShortFormat));
}

QString ShownTimeFormat() {
    return WithSeconds(QLocale().timeFormat(QLocale::ShortFormat));
}

QString FormatOleDate(DATE date, bool dateOnlyWhenMidnight) {
    std::int64_t seconds = OleDateSeconds(date);
    // Floor division, so a moment before the epoch lands on the earlier day with a positive time:
    // -3600 seconds gives days -1 and inDay 82800, that is 1899-12-29 23:00.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    std::int64_t inDay = seconds - days * 86400;
    QDate day = kOleEpoch.addDays(days);
    QTime time = QTime(0, 0).addSecs(static_cast<int>(inDay));
    QLocale locale;
    QString text = locale.toString(day, ShownDateFormat());
    if (dateOnlyWhenMidnight && inDay == 0) return text;
    return text + QLatin1Char(' ') + locale.toString(time, ShownTimeFormat());
}

bool ParseOleDate(const QString& text, DATE& date) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    QLocale locale;
    // The shown formats come first, so FormatOleDate's own output reads back to the second.
    const QString dateFormats[] = {ShownDateFormat(), locale.dateFormat(QLocale::ShortFormat)};
    const QString timeFormats[] = {ShownTimeFormat(), locale.timeFormat(QLocale::ShortFormat)};
    for (const QString& df : dateFormats) {
        for (const QString& tf : timeFormats) {
            QDateTime dt = locale.toDateTime(trimmed, df + QLatin1Char(' ') + tf);
            if (dt.isValid()) {
                date = OleDateFromParts(dt.date().year(), dt.date().month(), dt.date().day(),
                                        dt.time().hour(), dt.time().minute(), dt.time().second());
                return true;
            }
        }
        QDate d = locale.toDate(trimmed, df);
        if (d.isValid()) {
            date = OleDateFromParts(d.year(), d.month(), d.day(), 0, 0, 0);
            return true;
        }
    }
    os::LocalTime today;
    os::CurrentLocalTime(today);
    return ParseDateTime(trimmed.toStdString(), os::UserDateOrder(), today, date);
}
