/*
 * Reads and edits .reg-style text of bracketed key headers and name=value lines, keeping every
 * line as written. Parse splits the text into Line records, gives each header and value line the
 * index of its key in m_keys, with keys compared case-insensitively over Windows-1252, and decodes
 * value data into raw bytes: a quoted string gains a trailing NUL, dword becomes four
 * little-endian bytes and hex a byte list. Find and Set look for the last value line of a name
 * under a key. Set rewrites that line, inserts a new one after the key's last line or appends a
 * new section, and Format joins the lines with line feeds.
 */
#include "regfile.h"

#include <cassert>
#include <cstdint>
#include <cstdio>

namespace {

// Lower case of a Windows-1252 byte: A-Z, the accented capitals 0xC0-0xDE
// (not the multiplication sign 0xD7), and the four capitals in 0x8A-0x9F.
unsigned char FoldByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0x8A:
            return 0x9A;
        case 0x8C:
            return 0x9C;
        case 0x8E:
            return 0x9E;
        // 0x9F folds to 0xFF, outside the 0x8A-0x9F block.
        case 0x9F:
            return 0xFF;
        default:
            return c;
    }
}

// -1 marks a character that is not a hex digit; callers test for it before using the value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void SkipBlanks(const std::string& s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

// A quoted text starting at s[i] == '"'; i ends after the closing quote.
bool ParseQuoted(const std::string& s, std::size_t& i, std::string& out) {
    assert(s[i] == '"');
    out.clear();
    // Only \\, \" and \xHH are accepted escapes; any other escape fails the text.
    for (++i; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return false;
        c = s[i];
        if (c == '\\' || c == '"') {
            out += c;
        } else if (c == 'x' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 &&
                   HexDigit(s[i + 2]) >= 0) {
            // "\x4a" adds the single byte 0x4A; the check i + 2 < s.size() makes sure both digits
            // are present.
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    // Reached when the line ends before a closing quote.
    return false;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (IsControl(u)) {
            char escape[8];
            // Control bytes are written as \x escapes, so the value stays on one line and
            // ParseQuoted reads them back; bytes 0x80 and up go out unchanged.
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// A ninth digit fails, so the value always fits 32 bits; "dword:1f" gives the bytes 1f 00 00 00.
bool ParseDword(const std::string& s, std::size_t& i, std::string& data) {
    std::uint32_t v = 0;
    std::size_t digits = 0;
    for (; i < s.size() && HexDigit(s[i]) >= 0; ++i, ++digits) {
        if (digits == 8) return false;
        v = v * 16 + static_cast<std::uint32_t>(HexDigit(s[i]));
    }
    if (digits == 0) return false;
    data.clear();
    // Least significant byte first.
    for (int b = 0; b < 4; ++b) data += static_cast<char>((v >> (8 * b)) & 0xFF);
    return true;
}

bool ParseHex(const std::string& s, std::size_t& i, std::string& data) {
    data.clear();
    SkipBlanks(s, i);
    // "hex:" with nothing after it is empty data.
    if (i >= s.size()) return true;
    for (;;) {
        SkipBlanks(s, i);
        // Each byte needs two adjacent digits, so "hex:a", "hex:1,,2" and a trailing comma all
        // fail.
        if (i + 1 >= s.size() || HexDigit(s[i]) < 0 || HexDigit(s[i + 1]) < 0) return false;
        data += static_cast<char>(HexDigit(s[i]) * 16 + HexDigit(s[i + 1]));
        i += 2;
        SkipBlanks(s, i);
        // Stops at the first byte without a comma after it and leaves i there for ParseValue's end
        // check: "01 02" stops after 01, and the leftover 02 fails the line.
        if (i >= s.size() || s[i] != ',') return true;
        ++i;
    }
}

// Case-insensitive, so "DWORD:" and "Hex:" are accepted.
bool StartsWith(const std::string& s, std::size_t i, const char* prefix) {
    for (; *prefix; ++prefix, ++i)
        if (i >= s.size() || FoldByte(static_cast<unsigned char>(s[i])) !=
                                 FoldByte(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// A value line: name, '=', data, nothing after but blanks.
bool ParseValue(const std::string& s, std::string& name, std::string& data) {
    std::size_t i = 0;
    // '@' names the default value, stored with an empty name; Parse calls this only for a
    // non-empty line starting with '"' or '@'.
    if (s[0] == '@') {
        name.clear();
        i = 1;
    } else if (!ParseQuoted(s, i, name)) {
        return false;
    }
    SkipBlanks(s, i);
    if (i >= s.size() || s[i] != '=') return false;
    ++i;
    SkipBlanks(s, i);
    bool ok;
    if (i < s.size() && s[i] == '"') {
        ok = ParseQuoted(s, i, data);
        // String data is kept with a trailing NUL, which FormatValue expects and strips again.
        data += '\0';
    } else if (StartsWith(s, i, "dword:")) {
        i += 6;
        ok = ParseDword(s, i, data);
    } else if (StartsWith(s, i, "hex:")) {
        i += 4;
        ok = ParseHex(s, i, data);
    } else {
        return false;
    }
    SkipBlanks(s, i);
    // Anything after the data, even a comment, makes the whole line unreadable.
    return ok && i == s.size();
}

}  // namespace

// Byte-for-byte after FoldByte, so only case pairs within one byte match.
bool CRegFile::NamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldByte(static_cast<unsigned char>(a[i])) !=
            FoldByte(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool CRegFile::ValidKeyPath(const std::string& keyPath) {
    if (keyPath.empty()) return false;
    for (char c : keyPath)
        if (IsControl(static_cast<unsigned char>(c))) return false;
    return true;
}

// The index returned is the key's position in m_keys and the m_key of its lines; -1 when absent.
int CRegFile::FindKey(const std::string& keyPath) const {
    for (std::size_t k = 0; k < m_keys.size(); ++k)
        if (NamesEqual(m_keys[k], keyPath)) return static_cast<int>(k);
    return -1;
}

bool CRegFile::Parse(const std::string& text) {
    // Replaces any earlier contents; even when false is returned, every line is kept, so Format
    // gives the text back.
    m_lines.clear();
    m_keys.clear();
    bool ok = true;
    int key = -1;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        Line line;
        line.m_text = text.substr(start, end - start);
        // A last line without a line feed is still kept, while a text ending in a line feed yields
        // no empty line after it; Format, which adds a feed after every line, restores it either
        // way.
        start = end + 1;
        std::string& s = line.m_text;
        // Trailing CR and blanks are dropped from the kept text, so Format writes plain LF
        // endings.
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
            s.pop_back();

        std::size_t first = 0;
        SkipBlanks(s, first);
        // Headers and values must begin in the first column: " [a]" passes this test but fails
        // both checks on s[0] below.
        if (first == s.size() || s[first] == ';') {
            // blank or comment: belongs to no key
        } else if (s[0] == '[') {
            // "[a]" gives "a"; "[]" and "[a" give an empty path, which fails.
            std::string path = s.size() >= 2 && s.back() == ']' ? s.substr(1, s.size() - 2) : "";
            if (ValidKeyPath(path)) {
                // A repeated header reopens the same key, so its values join the earlier section's
                // key.
                key = FindKey(path);
                if (key < 0) {
                    key = static_cast<int>(m_keys.size());
                    m_keys.push_back(path);
                }
            } else {
                // Values under a header we cannot read must not land in the key before it.
                key = -1;
                ok = false;
            }
            // Set finds the end of a key's block through m_key on header lines; a bad header's
            // line gets -1.
            line.m_key = key;
        } else if ((s[0] == '"' || s[0] == '@') && ParseValue(s, line.m_name, line.m_data)) {
            // A value before any header, or under a bad one, is kept as text but never found.
            if (key >= 0) {
                line.m_key = key;
                line.m_value = true;
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        m_lines.push_back(std::move(line));
    }
    // False when any line could not be read; the readable lines can still be found and set.
    return ok;
}

std::string CRegFile::Format() const {
    std::string out;
    for (const Line& line : m_lines) {
        out += line.m_text;
        out += '\n';
    }
    return out;
}

// Searching from the end makes a value named twice yield the later line's data, NUL included for
// strings.
bool CRegFile::Find(const std::string& keyPath, const std::string& name, std::string& data) const {
    int key = FindKey(keyPath);
    if (key < 0) return false;
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        if (it->m_value && it->m_key == key && NamesEqual(it->m_name, name)) {
            data = it->m_data;
            return true;
        }
    }
    return false;
}

std::string CRegFile::FormatValue(const std::string& name, RegType type, const std::string& data) {
    // An empty name is written as @, which ParseValue reads back as the empty name.
    std::string out = name.empty() ? "@" : Quote(name);
    out += '=';
    switch (type) {
        case RegType::string:
            // The stored bytes end with the NUL that the text line leaves implicit.
            assert(!data.empty() && data.back() == '\0');
            out += Quote(data.substr(0, data.size() - 1));
            break;
        case RegType::dword: {
            assert(data.size() == 4);
            std::uint32_t v = 0;
            // Rebuilds the value from little-endian bytes: 1f 00 00 00 gives dword:0000001f.
            for (int b = 3; b >= 0; --b) v = v * 256 + static_cast<unsigned char>(data[b]);
            char hex[16];
            std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<unsigned>(v));
            out += hex;
            break;
        }
        case RegType::binary:
            out += "hex:";
            for (std::size_t i = 0; i < data.size(); ++i) {
                char hex[4];
                // Commas go only between bytes, as in "hex:01,ff"; empty data gives "hex:".
                std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x",
                              static_cast<unsigned char>(data[i]));
                out += hex;
            }
            break;
    }
    return out;
}

void CRegFile::Set(const std::string& keyPath, const std::string& name, RegType type,
                   const std::string& data) {
    assert(ValidKeyPath(keyPath));
    int key = FindKey(keyPath);
    if (key >= 0) {
        // The line that counts is the last one naming the value.
        for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
            if (it->m_value && it->m_key == key && NamesEqual(it->m_name, name)) {
                // Keeps the name as spelled in the file, so a name that differs only in case does
                // not change it.
                it->m_text = FormatValue(it->m_name, type, data);
                it->m_data = data;
                return;
            }
        }
        // New values go after the key's last header or value line.
        std::size_t last = 0;
        // Each key in m_keys got a header line when it was added, so last always ends on a real
        // line of the key.
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].m_key == key) last = i;
        Line line{FormatValue(name, type, data), key, true, name, data};
        // Inserted after the key's last line anywhere in the text, so the value stays with its key
        // even when its section is repeated.
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(last + 1), std::move(line));
        return;
    }
    key = static_cast<int>(m_keys.size());
    m_keys.push_back(keyPath);
    // A blank line separates the new section unless the text is empty or already ends in a blank
    // line.
    if (!m_lines.empty() && !m_lines.back().m_text.empty()) m_lines.push_back(Line{});
    m_lines.push_back(Line{"[" + keyPath + "]", key, false, {}, {}});
    m_lines.push_back(Line{FormatValue(name, type, data), key, true, name, data});
}
