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

bool SecondsFromLocalTime(const LocalTime& local, std::int64_t& seconds) {
    // Asking with both daylight-saving flags makes the answer independent of
    // mktime's guess from earlier calls.
    bool found = false;
    bool inGap = true;
    std::int64_t best = 0;
    for (int isDst : {0, 1}) {
        std::tm tm{};
        tm.tm_year = local.year - 1900;
        tm.tm_mon = local.month - 1;
        tm.tm_mday = local.day;
        tm.tm_hour = local.hour;
        tm.tm_min = local.minute;
        tm.tm_sec = local.second;
        tm.tm_isdst = isDst;
        const std::tm asked = tm;
        // -1 is also a real moment; only the round trip below tells.
        std::time_t t = ::mktime(&tm);
        std::tm back;
        if (!::localtime_r(&t, &back)) continue;
        // A candidate whose local time reads back as asked exists; one that
        // does not lies in a gap.
        const bool exact = back.tm_year == asked.tm_year && back.tm_mon == asked.tm_mon &&
                           back.tm_mday == asked.tm_mday && back.tm_hour == asked.tm_hour &&
                           back.tm_min == asked.tm_min && back.tm_sec == asked.tm_sec;
        const std::int64_t value = static_cast<std::int64_t>(t);
        if (exact) {
            if (inGap || value < best) best = value;
            inGap = false;
            found = true;
        } else if (inGap) {
            if (!found || value > best) best = value;
            found = true;
        }
    }
    if (found) seconds = best;
    return found;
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
