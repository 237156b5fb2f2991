// File names as the desktop exchanges them: "file://" URIs of raw path bytes
// (every byte outside the unreserved set and '/' percent-encoded, so a name
// that is not UTF-8 survives), the text/uri-list of a selection (one URI and
// CR LF each) and the plain text of Copy Path. Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

std::string FileUri(const std::string& path);
std::string UriListText(const std::vector<std::string>& paths);
// The paths, UTF-8 where valid (else read as Windows-1252), one a line with
// CR LF between them.
std::string PathListText(const std::vector<std::string>& paths);
