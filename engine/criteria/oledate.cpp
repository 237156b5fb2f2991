/*
 * Converts between calendar dates, OLE DATE doubles, a whole-second count from 1899-12-30 00:00
 * and Unix seconds, and parses date text into a DATE. Day arithmetic rests on DaysFromCivil and
 * CivilFromDays, with OLE day numbers taken as differences from 1899-12-30. The seconds scale goes
 * through OleDateSeconds and OleDateFromSeconds so that moments compare as integers. ParseDateTime
 * trims the text and hands it to ParseIso or ParseGeneral; both finish in OleDateFromParts and
 * write the result only on success.
 */
#include "criteria/oledate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Counting years from March puts the leap day at the end of the year, so day-of-year needs no
    // leap test. Worked example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Floors the division for negative years so that yoe stays in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Moves the epoch to 0000-03-01, mirroring the 719468 subtracted in DaysFromCivil.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // (m <= 2) undoes the March-based year, because January and February belong to the next civil
    // year.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Rounds the quotient toward negative infinity, where C++ division truncates. FloorDiv(-64800,
// 86400) is -1, not 0, so the remainder left for the time of day stays in 0..86399.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must already be in 1..12, since it indexes kDays.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool ValidDate(int y, int m, int d) {
    // The year bounds match kMinOleDate and kMaxOleDate. The month test comes before DaysInMonth,
    // so a bad month never reaches its table.
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

bool ValidTime(int h, int mi, int s) {
    return h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

// Folds ASCII letters only.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads exactly `count` digits.
bool Digits(const std::string& s, std::size_t& i, int count, int& value) {
    value = 0;
    for (int k = 0; k < count; ++k, ++i) {
        if (i >= s.size() || !IsDigit(s[i])) return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// Reads one or two digits.
bool ShortNumber(const std::string& s, std::size_t& i, int& value) {
    if (i >= s.size() || !IsDigit(s[i])) return false;
    value = s[i++] - '0';
    if (i < s.size() && IsDigit(s[i])) value = value * 10 + (s[i++] - '0');
    return true;
}

bool ParseIso(const std::string& s, DATE& date) {
    std::size_t i = 0;
    int y, m, d, h = 0, mi = 0, sec = 0;
    // The year needs exactly four digits, and the month and day one or two each, with '-' between
    // them.
    if (!Digits(s, i, 4, y) || i >= s.size() || s[i++] != '-' || !ShortNumber(s, i, m) ||
        i >= s.size() || s[i++] != '-' || !ShortNumber(s, i, d))
        return false;
    if (i < s.size()) {
        // The date and time may be split by 'T', 't' or a blank; anything else after the date
        // fails.
        if (s[i] != 'T' && s[i] != 't' && s[i] != ' ') return false;
        ++i;
        // The hour takes one or two digits, but the minutes need exactly two.
        if (!ShortNumber(s, i, h) || i >= s.size() || s[i++] != ':' || !Digits(s, i, 2, mi))
            return false;
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!Digits(s, i, 2, sec)) return false;
            // Fractions of a second are dropped.
            if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
                ++i;
                // A decimal mark must be followed by at least one digit, so "10:30:15." fails.
                if (i >= s.size() || !IsDigit(s[i])) return false;
                while (i < s.size() && IsDigit(s[i])) ++i;
            }
        }
    }
    // This check runs before any zone is applied, so "2024-02-30" fails whatever its suffix.
    if (!ValidDate(y, m, d) || !ValidTime(h, mi, sec)) return false;
    if (i == s.size()) {
        date = OleDateFromParts(y, m, d, h, mi, sec);
        return true;
    }
    // A zone: the moment it names, shown in the local time zone.
    int offset = 0;
    if (s[i] == 'Z' || s[i] == 'z') {
        ++i;
    } else if (s[i] == '+' || s[i] == '-') {
        int sign = s[i++] == '-' ? -1 : 1;
        int oh, om = 0;
        if (!Digits(s, i, 2, oh)) return false;
        if (i < s.size() && s[i] == ':') ++i;
        // Zone minutes are optional: "+01", "+0100" and "+01:00" all give 3600 seconds. Leftover
        // characters that are not two digits fail.
        if (i < s.size() && !Digits(s, i, 2, om)) return false;
        if (oh > 23 || om > 59) return false;
        offset = sign * (oh * 3600 + om * 60);
    } else {
        return false;
    }
    if (i != s.size()) return false;
    // Subtracting the offset gives the UTC moment. For "2024-03-01T23:30:00+01:00" that is 22:30
    // UTC, which a zone two hours east shows as 00:30 on 2 March.
    std::int64_t unix = DaysFromCivil(y, m, d) * kSecondsPerDay + h * 3600 + mi * 60 + sec - offset;
    os::LocalTime local;
    // Shifting into local time can carry the date outside 100..9999, so the date is checked again.
    if (!os::LocalTimeFromSeconds(unix, local) || !ValidDate(local.year, local.month, local.day))
        return false;
    date = OleDateFromParts(local.year, local.month, local.day, local.hour, local.minute,
                            local.second);
    return true;
}

// One lexical piece of the general format. The digits field counts the digits as written, which
// FullYear and IsYear use to tell a short year from a long one.
struct Token {
    enum Kind { number, word, colon } kind;
    std::string text;  // lower case for words
    int value = 0;
    int digits = 0;
};

int MonthOfName(const std::string& w) {
    static const char* const kMonths[] = {"january",   "february", "march",    "april",
                                          "may",       "june",     "july",     "august",
                                          "september", "october",  "november", "december"};
    for (int m = 0; m < 12; ++m) {
        std::string full = kMonths[m];
        // Accepts full names, their first three letters, and "sept"; "may" is both the full and
        // the short form.
        if (w == full || w == full.substr(0, 3) || (m == 8 && w == "sept")) return m + 1;
    }
    return 0;
}

bool IsWeekday(const std::string& w) {
    static const char* const kDays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                        "friday", "saturday", "sunday"};
    for (const char* day : kDays) {
        std::string full = day;
        if (w == full || w == full.substr(0, 3)) return true;
    }
    return false;
}

int FullYear(const Token& t) {
    // For example, "24" gives 2024 and "95" gives 1995. Three or more digits are taken as written.
    if (t.digits <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

// A number with three or more digits, or above 31, cannot be a day. So "95" counts as a year,
// while "24" does not.
bool IsYear(const Token& t) { return t.digits >= 3 || t.value > 31; }

bool ParseGeneral(const std::string& s, os::DateOrder order, const os::LocalTime& today,
                  DATE& date) {
    std::vector<Token> tokens;
    // Blanks, tabs, '/', '-', '.' and ',' only separate tokens, so "1-Mar-2024", "1.3.24" and
    // "3/1/2024" split the same way. Any other character fails the text.
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        if (IsDigit(c)) {
            Token t{Token::number, {}, 0, 0};
            while (i < s.size() && IsDigit(s[i])) {
                // At most nine digits keeps the value below 10^9, within int, so "12345678901/1/1"
                // fails here.
                if (t.digits == 9) return false;
                t.value = t.value * 10 + (s[i++] - '0');
                ++t.digits;
            }
            tokens.push_back(t);
        } else if (IsLetter(c)) {
            Token t{Token::word, {}, 0, 0};
            while (i < s.size() && IsLetter(s[i])) t.text += Lower(s[i++]);
            // "a.m." and "p.m."
            if ((t.text == "a" || t.text == "p") && i + 1 < s.size() && s[i] == '.' &&
                Lower(s[i + 1]) == 'm') {
                // Turns "a.m" and "p.m", with an optional final dot, into the words "am" and "pm".
                t.text += 'm';
                i += 2;
                if (i < s.size() && s[i] == '.') ++i;
            }
            tokens.push_back(t);
        } else if (c == ':') {
            tokens.push_back(Token{Token::colon, {}, 0, 0});
            ++i;
        } else if (c == ' ' || c == '\t' || c == '/' || c == '-' || c == '.' || c == ',') {
            ++i;
        } else {
            return false;
        }
    }

    // The time: hours ':' minutes [':' seconds] [am|pm].
    bool haveTime = false;
    int h = 0, mi = 0, sec = 0;
    std::vector<Token> rest;
    // Only the first number ':' number run becomes the time. A second one fails, because its colon
    // reaches the check below.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!haveTime && tokens[k].kind == Token::number && k + 2 < tokens.size() &&
            tokens[k + 1].kind == Token::colon && tokens[k + 2].kind == Token::number) {
            haveTime = true;
            h = tokens[k].value;
            mi = tokens[k + 2].value;
            k += 2;
            if (k + 2 < tokens.size() && tokens[k + 1].kind == Token::colon &&
                tokens[k + 2].kind == Token::number) {
                sec = tokens[k + 2].value;
                k += 2;
            }
            if (k + 1 < tokens.size() && tokens[k + 1].kind == Token::word &&
                (tokens[k + 1].text == "am" || tokens[k + 1].text == "pm" ||
                 tokens[k + 1].text == "a" || tokens[k + 1].text == "p")) {
                // The 12-hour clock needs hours 1..12. h % 12 then maps 12 AM to 0, 12 PM to 12
                // and 10 PM to 22.
                if (h < 1 || h > 12) return false;
                bool pm = tokens[k + 1].text[0] == 'p';
                h = h % 12 + (pm ? 12 : 0);
                ++k;
            }
            continue;
        }
        if (tokens[k].kind == Token::colon) return false;
        rest.push_back(tokens[k]);
    }
    // Rejects, for example, "10:60" or "25:00".
    if (haveTime && !ValidTime(h, mi, sec)) return false;

    std::vector<Token> numbers;
    int month = 0;
    for (const Token& t : rest) {
        if (t.kind == Token::number) {
            numbers.push_back(t);
        } else if (int m = MonthOfName(t.text)) {
            if (month) return false;
            month = m;
        } else if (!IsWeekday(t.text)) {
            return false;
        }
    }

    // A date without a year falls in today's year.
    int y = today.year, m = 0, d = 0;
    if (month) {
        m = month;
        if (numbers.size() == 2) {
            // With a month name, whichever number looks like a year is the year. "1 March 2024"
            // and "March 1, 2024" both give day 1 of 2024.
            bool yearFirst = IsYear(numbers[0]);
            d = numbers[yearFirst ? 1 : 0].value;
            y = FullYear(numbers[yearFirst ? 0 : 1]);
        } else if (numbers.size() == 1) {
            // With a single number, a year means the first of the month ("Sept 2024" is 1
            // September 2024); otherwise it is a day in today's year.
            if (IsYear(numbers[0])) {
                y = FullYear(numbers[0]);
                d = 1;
            } else {
                d = numbers[0].value;
            }
        } else {
            return false;
        }
    } else if (numbers.size() == 3) {
        const Token* parts[3] = {&numbers[0], &numbers[1], &numbers[2]};
        // A first number that looks like a year overrides the locale order, so "2024/3/1" under
        // dayMonthYear is still 1 March 2024.
        if (order == os::DateOrder::yearMonthDay || IsYear(numbers[0])) {
            y = FullYear(*parts[0]);
            m = parts[1]->value;
            d = parts[2]->value;
        } else if (order == os::DateOrder::dayMonthYear) {
            d = parts[0]->value;
            m = parts[1]->value;
            y = FullYear(*parts[2]);
        } else {
            m = parts[0]->value;
            d = parts[1]->value;
            y = FullYear(*parts[2]);
        }
    } else if (numbers.size() == 2) {
        // Two numbers are read as month then day, except in day-first order; yearMonthDay also
        // reads them month first.
        if (order == os::DateOrder::dayMonthYear) {
            d = numbers[0].value;
            m = numbers[1].value;
        } else {
            m = numbers[0].value;
            d = numbers[1].value;
        }
    } else if (numbers.empty() && haveTime) {
        // A time with no date lands on day 0, 30 December 1899.
        date = OleDateFromParts(1899, 12, 30, h, mi, sec);
        return true;
    } else {
        return false;
    }
    if (!ValidDate(y, m, d)) return false;
    date = OleDateFromParts(y, m, d, h, mi, sec);
    return true;
}

}  // namespace

std::int64_t OleDayNumber(int year, int month, int day) {
    // For example, 2000-01-01 gives 36526.
    return DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30);
}

DATE OleDateFromParts(int year, int month, int day, int hour, int minute, int second) {
    const double days = static_cast<double>(OleDayNumber(year, month, day));
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
    // Before day 0 the time is subtracted, because the fraction runs forward from a negative
    // integer part. 29 December 1899 06:00 is days -1 and fraction 0.25, giving -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

std::int64_t OleDateSeconds(DATE date) {
    // The negated comparison also catches NaN, which maps to day 0. Clamping keeps the integer
    // casts below from overflowing.
    if (!(date >= kMinOleDate)) date = std::isnan(date) ? 0.0 : kMinOleDate;
    if (date > kMaxOleDate) date = kMaxOleDate;
    // trunc keeps the day part of a negative date, and fabs takes its forward-running fraction.
    // For -1.25 that gives -86400 + 21600 = -64800.
    const double days = std::trunc(date);
    const double fraction = std::fabs(date - days);
    return static_cast<std::int64_t>(days) * kSecondsPerDay +
           static_cast<std::int64_t>(std::llround(fraction * kSecondsPerDay));
}

bool LocalOleSeconds(std::int64_t unixSeconds, std::int64_t& oleSeconds) {
    os::LocalTime t;
    if (!os::LocalTimeFromSeconds(unixSeconds, t)) return false;
    // Wall-clock fields, not the UTC moment, go on the scale, so comparisons follow the local
    // clock.
    oleSeconds = OleDayNumber(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 +
                 t.minute * 60 + t.second;
    return true;
}

bool MomentOfLocalOleSeconds(std::int64_t oleSeconds, std::int64_t& unixSeconds) {
    if (oleSeconds < OleDateSeconds(kMinOleDate) || oleSeconds > OleDateSeconds(kMaxOleDate))
        return false;
    // FloorDiv keeps inDay in 0..86399 for negative seconds: -64800 gives day -1 and 21600, which
    // is 06:00.
    const std::int64_t days = FloorDiv(oleSeconds, kSecondsPerDay);
    const std::int64_t inDay = oleSeconds - days * kSecondsPerDay;
    os::LocalTime t;
    // Adding the day number of 1899-12-30 turns the OLE day into a count from 1970-01-01, which
    // CivilFromDays expects.
    CivilFromDays(days + DaysFromCivil(1899, 12, 30), t.year, t.month, t.day);
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    return os::SecondsFromLocalTime(t, unixSeconds);
}

DATE OleDateFromSeconds(std::int64_t oleSeconds) {
    // Clamped to the seconds of the valid range, so the result stays a valid OLE date.
    oleSeconds = std::clamp(oleSeconds, OleDateSeconds(kMinOleDate), OleDateSeconds(kMaxOleDate));
    const std::int64_t days = FloorDiv(oleSeconds, kSecondsPerDay);
    const double fraction =
        static_cast<double>(oleSeconds - days * kSecondsPerDay) / kSecondsPerDay;
    // Before day 0 the integer part counts backwards while the time runs on.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

bool ParseDateTime(const std::string& text, os::DateOrder order, const os::LocalTime& today,
                   DATE& date) {
    // Only blanks and tabs are trimmed; empty or all-blank text fails.
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    std::size_t last = text.find_last_not_of(" \t");
    const std::string s = text.substr(first, last - first + 1);
    // Four digits and a '-' at position 4, in at least 10 characters, select ISO 8601. "2024-3-1"
    // is shorter, so it goes to the general parser, which reads it as year, month, day.
    if (s.size() >= 10 && IsDigit(s[0]) && IsDigit(s[3]) && s[4] == '-') return ParseIso(s, date);
    return ParseGeneral(s, order, today, date);
}

bool LocalOleDate(std::int64_t unixSeconds, DATE& date) {
    std::int64_t seconds = 0;
    // Going through whole seconds drops any sub-second part, so the DATE equals what
    // OleDateFromSeconds gives for that moment.
    if (!LocalOleSeconds(unixSeconds, seconds)) return false;
    date = OleDateFromSeconds(seconds);
    return true;
}
