/*
 * Builds the texts of the suite's desktop entries and MIME type and writes the main program's set
 * into the user's data folder. RegisterShellEntries writes the icon, then the MIME package, then
 * the main desktop entry, each through WriteIfChanged, and starts a cache tool only for the MIME
 * or entry file that was actually rewritten.
 */
#include "shellentries.h"

#include <cctype>
#include <cstdlib>

#include "os/launch.h"
#include "os/readfile.h"
#include "os/replacefile.h"
#include "os/xdg.h"

namespace {

constexpr const char* kMimeType = "application/x-tovrin-index";

std::string DataHome() {
    // XDG_DATA_HOME counts only when absolute; otherwise $HOME/.local/share, or "//.local/share"
    // when HOME is unset or empty.
    if (const char* env = std::getenv("XDG_DATA_HOME"); env && *env == '/') return env;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/") + "/.local/share";
}

// True only when the file was written: an unchanged text, a folder that cannot be made or a failed
// write all give false, so callers renew caches only on real change.
bool WriteIfChanged(const std::string& folder, const std::string& name, const std::string& text) {
    int err = 0;
    if (!CreateFolderPath(folder, 0777, err)) return false;
    const std::string path = folder + "/" + name;
    std::string old;
    // A file that cannot be read, or is over 1 MiB, is rewritten.
    if (ReadWholeFile(path, 1 << 20, old, err) == ReadFileResult::ok && old == text) return false;
    return ReplaceFileContents(path, text.data(), text.size(), err);
}

}  // namespace

std::string QuoteExecArgument(const std::string& path) {
    // Inside double quotes '"', '`', '$' and '\' are escaped with '\'; a
    // literal '%' is doubled (the field codes).
    bool plain = !path.empty();
    // Only letters, digits and / . - _ + keep a path bare; an empty path is never plain and comes
    // out as two quote marks.
    for (char c : path)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' ||
              c == '_' || c == '+'))
            plain = false;
    if (plain) return path;
    // E.g. /opt/a b$ comes out as "/opt/a b\$", quotes included.
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

namespace {

// Every entry shares the type, icon, terminal and category lines; more holds extra key lines, each
// ending in a newline.
std::string EntryText(const char* name, const char* comment, const std::string& exec,
                      const std::string& more) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(name) + "\nComment=" + comment + "\nExec=" + exec + "\nIcon=" +
           kSuiteIconName + "\n" + more +
           "Terminal=false\n"
           "Categories=Utility;\n";
}

}  // namespace

std::string DesktopEntryText(const std::string& programPath) {
    // The %f field code lets the desktop hand one opened file to the program, which is how an
    // index document opens in it.
    return EntryText("Tovrin", "Full-text index and search of your files",
                     QuoteExecArgument(programPath) + " %f",
                     "MimeType=" + std::string(kMimeType) + ";\n");
}

std::string NoteEntryText(const std::string& programPath) {
    return EntryText("TovrinNote", "Short dated notes, ready to be indexed",
                     QuoteExecArgument(programPath), "");
}

std::string TrayEntryText(const std::string& programPath) {
    return EntryText("TovrinUtil", "Tovrin's tray launcher and index schedule",
                     QuoteExecArgument(programPath), "X-GNOME-Autostart-enabled=true\n");
}

std::string MimeTypeText() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           std::string(kMimeType) +
           "\">\n"
           "    <comment>Tovrin Index</comment>\n"
           "    <icon name=\"" +
           std::string(kSuiteIconName) +
           "\"/>\n"
           "    <glob pattern=\"*.Tov\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

bool RegisterShellEntries(const std::string& programPath, const std::string& iconSvg) {
    const std::string data = DataHome();
    // The icon first: the entries that name it are read once they change.
    const bool icon = !iconSvg.empty() &&
                      WriteIfChanged(data + "/icons/hicolor/scalable/apps",
                                     std::string(kSuiteIconName) + ".svg", iconSvg);
    const bool mime = WriteIfChanged(data + "/mime/packages", kMimeFileName, MimeTypeText());
    const bool desktop =
        WriteIfChanged(data + "/applications", kMainEntryName, DesktopEntryText(programPath));
    // The caches are the desktop's; a missing tool only leaves them older.
    if (mime) os::LaunchDetached({"update-mime-database", data + "/mime"});
    if (desktop) os::LaunchDetached({"update-desktop-database", data + "/applications"});
    // A changed icon alone still returns true, though no cache tool runs.
    return icon || mime || desktop;
}
