/*
 * Turns typed settings reads and writes into the stored bytes of one value and passes them to the
 * settings files of the chosen root. Each call builds the key path from the section, cuts names at
 * their first NUL, and goes through Lookup or Store. Numbers travel as four little-endian bytes
 * and strings with one trailing NUL. Reads turn a missing value or a mismatched size into the
 * caller's default or false.
 */
#include "registry.h"

#include <cstring>

#include "settingsfiles.h"

namespace {

// Names reach the settings as C strings would: they end at a NUL.
std::string CName(const std::string& name) { return name.substr(0, std::strlen(name.c_str())); }

// The suite key is "Software\Saltfen\Tovrin"; a section is a key below it.
std::string KeyPath(const std::string& section) {
    // The prefix keeps path non-empty for back(); dropping trailing backslashes makes the section
    // "" name the suite key itself and "Options\" the same key as "Options".
    std::string path = "Software\\Saltfen\\Tovrin\\" + CName(section);
    while (path.back() == '\\') path.pop_back();
    return path;
}

bool Lookup(RegRoot root, const std::string& section, const std::string& value, std::string& data) {
    return ReadSettingsValue(SettingsFilesFor(root), KeyPath(section), CName(value), data);
}

bool Store(RegRoot root, const std::string& section, const std::string& value, RegType type,
           const std::string& data) {
    return WriteSettingsValue(SettingsFilesFor(root), KeyPath(section), CName(value), type, data);
}

}  // namespace

bool RegReadBinary(RegRoot root, const std::string& section, const std::string& value, void* buffer,
                   std::uint32_t bufferSize) {
    std::string data;
    // A value longer than the buffer fails without copying; a shorter one fills only its own bytes
    // and leaves the rest of the buffer as it was.
    if (!Lookup(root, section, value, data) || data.size() > bufferSize) return false;
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    return true;
}

std::uint32_t RegReadDword(RegRoot root, const std::string& section, const std::string& value,
                           std::uint32_t defaultValue) {
    std::string data;
    // A value of another size is not a number (shorter ones included, which
    // would otherwise leave bytes of the result undefined).
    if (!Lookup(root, section, value, data) || data.size() != 4) return defaultValue;
    std::uint32_t v = 0;
    // Byte 3 is the most significant: stored bytes 78 56 34 12 give 0x12345678.
    for (int b = 3; b >= 0; --b) v = v * 256 + static_cast<unsigned char>(data[b]);
    return v;
}

std::string RegReadString(RegRoot root, const std::string& section, const std::string& value,
                          const std::string& defaultValue) {
    std::string data;
    if (!Lookup(root, section, value, data)) return defaultValue;
    // A written string comes back without its terminator; data holding no NUL, such as a binary
    // value, is returned whole.
    std::size_t nul = data.find('\0');
    return nul == std::string::npos ? data : data.substr(0, nul);
}

bool RegWriteBinary(RegRoot root, const std::string& section, const std::string& value,
                    const void* data, std::uint32_t size) {
    std::string bytes;
    if (size) bytes.assign(static_cast<const char*>(data), size);
    return Store(root, section, value, RegType::binary, bytes);
}

bool RegWriteDword(RegRoot root, const std::string& section, const std::string& value,
                   std::uint32_t data) {
    std::string bytes;
    // Least significant byte first: 10 is stored as 0a 00 00 00, the order RegReadDword reads.
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((data >> (8 * b)) & 0xFF);
    return Store(root, section, value, RegType::dword, bytes);
}

bool RegWriteString(RegRoot root, const std::string& section, const std::string& value,
                    const std::string& data) {
    return Store(root, section, value, RegType::string, data + '\0');
}

std::string RegReadMachineString(const std::string& section, const std::string& value,
                                 const std::string& defaultValue) {
    std::string result = RegReadString(RegRoot::LocalMachine, section, value, "");
    if (result.empty()) {
        // The copy's result is not checked, so the user's value, or defaultValue when the user has
        // none, is returned either way, and that default is copied as well.
        result = RegReadString(RegRoot::CurrentUser, section, value, defaultValue);
        // A user who may not write the machine settings still gets the value.
        RegWriteString(RegRoot::LocalMachine, section, value, result);
    }
    return result;
}
