#include "fileuri.h"

#include "base/cp1252.h"

std::string FileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string UriListText(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& p : paths) text += FileUri(p) + "\r\n";
    return text;
}

std::string PathListText(const std::vector<std::string>& paths) {
    std::string text;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i) text += "\r\n";
        text += TextToUtf8(paths[i]);
    }
    return text;
}
