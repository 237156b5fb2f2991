/*
 * Builds the message text for archive problems and makes names from archives fit to show.
 */
#include "zip/zipmessage.h"

#include "host/tovrinapp.h"

namespace {
constexpr std::size_t kShownNameLimit = 200;
}

void ShowZipMessage(const std::string& text, const std::string& archive) {
    AppMessageBox(text + "\nFile " + archive, MB_OK);
}

std::string ShownMemberName(const std::string& name) {
    std::string shown;
    for (char c : name.substr(0, kShownNameLimit))
        shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (name.size() > kShownNameLimit) shown += "...";
    return shown;
}
