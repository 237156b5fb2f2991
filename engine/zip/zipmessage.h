// How problems met in an archive reach the user: the library's text, then
// "\nFile " and the archive's name, in a message box with an OK button (in
// quiet mode a line of the document's log). Texts never hold a password.
// Any thread; the application object must be installed.
#pragma once

#include <string>

void ShowZipMessage(const std::string& text, const std::string& archive);

// A name from inside an archive made fit to show: control characters become
// '?', and an overlong name is cut.
std::string ShownMemberName(const std::string& name);
