#include "os/localtime.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <ctime>

namespace os {

namespace {

bool FromTm(const std::tm& tm, LocalTime& out) {
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    // A leap second shows as the last second of its minute.
    out.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return true;
}

}  // namespace

bool LocalTimeFromSeconds(std::int64_t seconds, LocalTime& out) {
    std::time_t t = static_cast<std::time_t>(seconds);
    if (static_cast<std::int64_t>(t) != seconds) return false;
    std::tm tm;
    if (!::localtime_r(&t, &tm)) return false;
    return FromTm(tm, out);
}

bool CurrentLocalTime(LocalTime& out) {
    return LocalTimeFromSeconds(static_cast<std::int64_t>(std::time(nullptr)), out);
}

std::string FormatLocalTime(std::int64_t seconds, const char* format) {
    std::time_t t = static_cast<std::time_t>(seconds);
    if (static_cast<std::int64_t>(t) != seconds) return {};
    std::tm tm;
    if (!::localtime_r(&t, &tm)) return {};
    char buffer[256];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

DateOrder UserDateOrder() {
    DateOrder order = DateOrder::monthDayYear;
    locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return order;
    const char* format = ::nl_langinfo_l(D_FMT, loc);
    // The first of the day, month and year conversions decides; a format
    // that starts with the year always goes on with the month.
    if (format) {
        for (const char* p = format; *p; ++p) {
            if (*p != '%' || !p[1]) continue;
            char c = *++p;
            while ((c == 'E' || c == 'O' || c == '-' || c == '_' || c == '0') && p[1]) c = *++p;
            if (c == 'd' || c == 'e') {
                order = DateOrder::dayMonthYear;
                break;
            }
            if (c == 'm' || c == 'b' || c == 'B' || c == 'h') {
                order = DateOrder::monthDayYear;
                break;
            }
            if (c == 'Y' || c == 'y' || c == 'F' || c == 'C') {
                order = DateOrder::yearMonthDay;
                break;
            }
            if (c == 'D' || c == 'x') break;  // %D is %m/%d/%y
        }
    }
    ::freelocale(loc);
    return order;
}

}  // namespace os
