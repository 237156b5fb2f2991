/*
 * Turns the bytes of CDTovrin.ini into a map from lower-cased keys to raw values, and converts raw
 * values into paths or saturated 32-bit numbers. ReadLauncherIni reads the capped file through
 * ReadWholeFile and hands the bytes to ParseLauncherIni. Callers look keys up with IniValue and
 * pass the result through IniPathValue or IniNumber as needed.
 */
#include "launcherini.h"

#include <limits>

#include "os/readfile.h"

LauncherIni ParseLauncherIni(const std::string& bytes) {
    LauncherIni ini;
    std::size_t pos = 0;
    // The byte-order mark is skipped only at the very start of the bytes.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        std::size_t lineEnd = end == std::string::npos ? bytes.size() : end;
        // A CR is dropped only before a found LF. A last line with no LF keeps a trailing CR, and
        // "x\r\r\n" keeps one CR.
        if (end != std::string::npos && lineEnd > pos && bytes[lineEnd - 1] == '\r') --lineEnd;
        std::string line = bytes.substr(pos, lineEnd - pos);
        pos = next;
        std::size_t eq = line.find('=');
        // eq == 0 is an empty key such as "=orphan", which is skipped.
        if (eq == std::string::npos || eq == 0) continue;
        std::string key = line.substr(0, eq);
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Assignment makes a later line replace an earlier one with the same key.
        ini[key] = line.substr(eq + 1);
    }
    return ini;
}

bool ReadLauncherIni(const std::string& path, LauncherIni& ini) {
    // Cleared first, so any failed read leaves no stale keys behind.
    ini.clear();
    std::string bytes;
    int err = 0;
    // Any result other than ok counts as unreadable; err is not examined.
    if (ReadWholeFile(path, kMaxLauncherIniSize, bytes, err) != ReadFileResult::ok) return false;
    ini = ParseLauncherIni(bytes);
    return true;
}

std::string IniValue(const LauncherIni& ini, const std::string& key) {
    auto it = ini.find(key);
    return it == ini.end() ? std::string() : it->second;
}

std::string IniPathValue(const std::string& value) {
    std::string path = value;
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::int32_t IniNumber(const std::string& value) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == '\r' ||
                                value[i] == '\n' || value[i] == '\v' || value[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    std::int64_t n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // The bound is kMax+1 rather than kMax so that "-2147483648" still reaches exactly kMin
        // after negation. Before the break, n stays below about 2.2e10, well inside int64.
        n = n * 10 + (value[i] - '0');
        // Past the range the digits no longer matter: stop before n overflows.
        if (n > kMax + 1) break;
    }
    if (negative) n = -n;
    if (n > kMax) return static_cast<std::int32_t>(kMax);
    if (n < kMin) return static_cast<std::int32_t>(kMin);
    return static_cast<std::int32_t>(n);
}
