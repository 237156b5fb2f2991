/*
 * Turns the text of a dialog field into an int, unsigned or double, or into one of the fixed
 * refusal messages. Each check first trims blanks with Trimmed. The integer checks then read the
 * text through ParseInteger into a long long and test it against the target type's limits before
 * the min/max test. The output value is written only when no message is returned.
 */
#include "fieldcheck.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without surrounding blanks; empty when nothing else is there.
std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A whole decimal integer with an optional sign; false on anything else or
// on a value beyond long long.
bool ParseInteger(const std::string& text, long long& out) {
    const std::string t = Trimmed(text);
    if (t.empty()) return false;
    // One leading sign is allowed, and every character after it must be a digit, so "4.5" and "4x"
    // are refused here.
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // A lone sign, such as "-", is refused.
    if (i == t.size()) return false;
    for (std::size_t j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(t.c_str(), &end, 10);
    // Because only digits remain, the only way strtoll can fail here is by going out of range,
    // which sets errno.
    return errno == 0 && end && *end == '\0';
}

}  // namespace

std::string IntegerRangeMessage(long long min, long long max) {
    return "Please enter an integer between " + std::to_string(min) + " and " +
           std::to_string(max) + ".";
}

std::optional<std::string> CheckIntField(const std::string& text, int& value) {
    return CheckIntField(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                         value);
}

std::optional<std::string> CheckIntField(const std::string& text, int min, int max, int& value) {
    long long v = 0;
    // A value beyond int gives the plain integer message, not the range message: "99999999999"
    // with range 1..80 yields kEnterInteger.
    if (!ParseInteger(text, v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return std::string(kEnterInteger);
    // Example: "0" with range 1..999 gives "Please enter an integer between 1 and 999."
    if (v < min || v > max) return IntegerRangeMessage(min, max);
    value = static_cast<int>(v);
    return std::nullopt;
}

std::optional<std::string> CheckUnsignedField(const std::string& text, unsigned min, unsigned max,
                                              unsigned& value) {
    long long v = 0;
    const std::string t = Trimmed(text);
    // The '-' test refuses "-1" and "-0" with the positive-integer message, while "+5" still
    // passes. Anything above the unsigned maximum gets the same message.
    if (t.empty() || t[0] == '-' || !ParseInteger(t, v) ||
        v > static_cast<long long>(std::numeric_limits<unsigned>::max()))
        return std::string(kEnterPositiveInteger);
    if (v < min || v > max) return IntegerRangeMessage(min, max);
    value = static_cast<unsigned>(v);
    return std::nullopt;
}

std::optional<std::string> CheckDoubleField(const std::string& text, double& value) {
    const std::string t = Trimmed(text);
    if (t.empty()) return std::string(kEnterNumber);
    errno = 0;
    char* end = nullptr;
    // "12,5" stops at the comma, so *end is not '\0'. "1e999" overflows, setting errno, so it is
    // refused.
    const double v = std::strtod(t.c_str(), &end);
    // strtod also takes "inf", "nan" and hexadecimal forms: none is a number
    // a user types here.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return std::string(kEnterNumber);
    // Example: "0x10" would otherwise be read in full as 16.
    for (char c : t)
        if (c == 'x' || c == 'X') return std::string(kEnterNumber);
    value = v;
    return std::nullopt;
}
