/*
 * Builds file URIs and two clipboard texts: a URI list with CR LF after every entry, and a path
 * list of UTF-8 paths with CR LF only between entries.
 */
#include "fileuri.h"

#include "base/cp1252.h"
#include "os/trash.h"

std::string FileUri(const std::string& path) { return "file://" + os::PercentEncodedPath(path); }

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
