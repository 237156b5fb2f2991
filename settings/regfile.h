// CRegFile: one settings file in the registry's export style, held as its
// lines so that a change rewrites only the line it touches and keeps
// comments, blank lines and the spelling of every name. A file is a list of
// keys, each a "[key path]" header followed by its values:
//   "name"=dword:0000000a     a 32-bit number, eight hex digits
//   "name"="text"             a string; \\, \" and \xHH escape bytes
//   "name"=hex:01,02          a binary block, two hex digits a byte
//   @=...                     the value with the empty name
// Key paths and value names compare without case (Windows-1252 letters) and
// keep the spelling they were first written with. A key whose header occurs
// twice is one key; of two lines naming one value the later one counts.
// Blank lines and lines starting with ';' are ignored. The byte format is
// described in engine/FORMAT.md. Plain value object, one thread at a time.
#pragma once

#include <string>
#include <vector>

enum class RegType { binary, dword, string };

class CRegFile {
public:
    // Takes the lines of a file. False when a line cannot be understood; the
    // lines that can still serve lookups (lenient reading), but a file that
    // did not parse must not be written back (it would lose what it meant).
    bool Parse(const std::string& text);
    // The file's text, one line feed after each line.
    std::string Format() const;

    // Finds a value; data receives its stored bytes (a string with its NUL,
    // a number as four little-endian bytes). False when it is missing.
    bool Find(const std::string& keyPath, const std::string& name, std::string& data) const;
    // Adds or changes a value, creating its key when missing. The key path
    // must be a valid header (ValidKeyPath).
    void Set(const std::string& keyPath, const std::string& name, RegType type,
             const std::string& data);

    // A key path fits in a header line: not empty, no control bytes.
    static bool ValidKeyPath(const std::string& keyPath);
    static bool NamesEqual(const std::string& a, const std::string& b);

private:
    struct Line {
        std::string m_text;
        int m_key = -1;        // index into m_keys of the key it belongs to; -1 for none
        bool m_value = false;  // a value line of key m_key
        std::string m_name;    // value lines: the name as spelt in the file
        std::string m_data;
    };

    int FindKey(const std::string& keyPath) const;
    static std::string FormatValue(const std::string& name, RegType type, const std::string& data);

    std::vector<Line> m_lines;
    std::vector<std::string> m_keys;  // first spelling of each key path
};
