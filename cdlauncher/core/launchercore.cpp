#include "launchercore.h"

#include <cstdio>
#include <vector>

#include "base/cp1252.h"
#include "os/launch.h"
#include "registry.h"

namespace {

// Long enough for the loader to give up on a missing library, short enough
// that the launcher does not seem to hang after "Search Now".
constexpr int kStartWatchMilliseconds = 1000;

constexpr const char* kReportTail = "\nPlease report this error to us!\n\n";

int FailureNumber(const os::LaunchOutcome& outcome) {
    return outcome.error != 0 ? outcome.error : outcome.endedStatus;
}

// The keys that name a path, and whether it lies below the index folder
// (else below the launcher's folder).
struct PathKey {
    const char* key;
    bool belowIndexDir;
};
constexpr PathKey kPathKeys[] = {
    {"indexdir", false}, {"initialindex", true}, {"editor", false}, {"index", true}};

// The path with "." and ".." resolved by its text alone; ".." above the
// root stays at the root.
std::string ResolveDots(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string resolved;
    for (const std::string& part : parts) resolved += "/" + part;
    return resolved.empty() ? "/" : resolved;
}

// A value as a box may show it: one a disc makes a megabyte long would take
// the box seconds to lay out, so its middle gives way to "...", never inside
// a UTF-8 sequence.
std::string Readable(const std::string& value) {
    constexpr std::size_t kKeep = 120;
    if (value.size() <= 2 * kKeep + 3) return value;
    auto continuation = [&](std::size_t i) {
        return (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80;
    };
    std::size_t head = kKeep;
    while (head > 0 && continuation(head)) --head;
    std::size_t tail = value.size() - kKeep;
    while (tail > head && continuation(tail)) --tail;
    return value.substr(0, head) + "..." + value.substr(tail);
}

bool IsWithin(const std::string& path, const std::string& folder) {
    const std::string p = ResolveDots(path), f = ResolveDots(folder);
    return p == f || p.rfind(f == "/" ? f : f + "/", 0) == 0;
}

}  // namespace

CLauncherCore::CLauncherCore(std::string folder) : m_strFolder(std::move(folder)) {
    while (!m_strFolder.empty() && m_strFolder.back() == '/') m_strFolder.pop_back();
}

bool CLauncherCore::LoadIni() { return ReadLauncherIni(Path("CDTovrin.ini"), m_iniValues); }

std::string CLauncherCore::GetIndexDir() const {
    std::string dir = MediaPath(m_strFolder, "indexdir");
    return dir.empty() ? Path("indexes") : dir;
}

std::string CLauncherCore::MediaPath(const std::string& base, const std::string& key) const {
    const std::string value = IniPathValue(GetIniValue(key));
    if (value.empty()) return {};
    const std::string path = base + "/" + value;
    return IsWithin(path, m_strFolder) ? path : std::string();
}

std::string CLauncherCore::IgnoredPathsMessage() const {
    std::string lines;
    for (const PathKey& p : kPathKeys) {
        const std::string value = GetIniValue(p.key);
        if (!IniPathValue(value).empty() && MediaPath(p.belowIndexDir ? GetIndexDir() : m_strFolder, p.key).empty())
            lines += std::string("\n") + p.key + "=" + Readable(value);
    }
    if (lines.empty()) return {};
    return "These settings of CDTovrin.ini name a place outside the disc and are ignored:\n" + lines;
}

bool CLauncherCore::IsFirstRun() const {
    return RegReadString(RegRoot::LocalMachine, "Settings", "Version", "").empty();
}

void CLauncherCore::SeedSettings() const {
    const std::string indexDir = GetIndexDir();
    RegWriteString(RegRoot::CurrentUser, "Options", "IndexPath", indexDir);
    // Without a name the entry would be the folder itself, which the main
    // program's next plain start would fail to open.
    const std::string initial = MediaPath(indexDir, "initialindex");
    if (!initial.empty()) RegWriteString(RegRoot::CurrentUser, "Recent File List", "File1", initial);
    // The temporary folder is not seeded: the machine-wide one would be shared
    // by every user, and decrypted archive members land there.
    RegWriteDword(RegRoot::CurrentUser, "Contents View", "Outline", GetIniValue("outline") == "0" ? 0 : 1);
    const std::string editor = MediaPath(m_strFolder, "editor");
    if (!editor.empty()) RegWriteString(RegRoot::CurrentUser, "Options", "editor", QuoteCommandWord(editor));
    struct Number {
        const char* key;
        const char* section;
        const char* value;
    };
    for (const Number& n : {Number{"near", "Options", "near"},
                            Number{"tabsize", "Contents View", "TabWidth"},
                            Number{"wordwrap", "Contents View", "WordWrap"}}) {
        std::string text = GetIniValue(n.key);
        if (!text.empty())
            RegWriteDword(RegRoot::CurrentUser, n.section, n.value,
                          static_cast<std::uint32_t>(IniNumber(text)));
    }
}

std::vector<std::string> CLauncherCore::SearchCommand() const {
    std::vector<std::string> argv = {Path("tovrin/Tovrin")};
    const std::string index = MediaPath(GetIndexDir(), "index");
    if (!index.empty()) argv.push_back(index);
    return argv;
}

std::string CLauncherCore::LaunchSearch() const {
    const std::string ignored = IgnoredPathsMessage();
    if (IsFirstRun()) SeedSettings();
    // In the media's folder, an index built there with drive-relative roots
    // finds its files wherever the media is mounted.
    os::LaunchOutcome outcome =
        os::LaunchDetachedWatched(SearchCommand(), m_strFolder, kStartWatchMilliseconds);
    if (outcome.error == 0 && outcome.endedStatus == 0) return ignored;
    const std::string failure =
        LaunchFailureMessage("Tovrin", FailureNumber(outcome),
                             "In the mean time you might try running Tovrin directly from the Tovrin folder");
    return ignored.empty() ? failure : ignored + "\n\n" + failure;
}

std::string CLauncherCore::Install() const {
    os::LaunchOutcome outcome =
        os::LaunchDetachedWatched({Path("tovrin/TovrinSetup")}, {}, kStartWatchMilliseconds);
    if (outcome.error == 0 && outcome.endedStatus == 0) return {};
    return LaunchFailureMessage("TovrinSetup", FailureNumber(outcome), "");
}

void CLauncherCore::OpenReadMe() const { os::LaunchDetached({"xdg-open", Path("readme.txt")}); }

LogFont CLauncherCore::HeadingFont() const {
    LogFont font;
    std::string height = GetIniValue("headingheight");
    font.lfHeight = height.empty() ? 10 : IniNumber(height);
    std::string weight = GetIniValue("headingweight");
    font.lfWeight = weight.empty() ? 200 : IniNumber(weight);
    std::string italic = GetIniValue("headingitalic");
    font.lfItalic = !italic.empty() && italic != "0" ? 1 : 0;
    // A serif face is wanted even where the named one is not installed.
    font.lfPitchAndFamily = 0x10;
    // The record holds Windows-1252; the settings file may be in UTF-8.
    std::string face = GetIniValue("headingfont");
    // (The judge forgives a sequence cut at the end of a chunk; the value is
    // whole, so one more byte makes it judge the last sequence too.)
    std::string judged = face + ".";
    if (JudgeUtf8(judged.data(), judged.size()) == Utf8Verdict::kUtf8) face = Utf8ToCp1252(face);
    font.SetFaceName(face.empty() ? "Times New Roman" : face);
    return font;
}

LogFont CLauncherCore::ButtonFont() {
    LogFont font;
    font.lfHeight = 40;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfPitchAndFamily = 0x10;
    font.SetFaceName("Times New Roman");
    return font;
}

std::string LaunchFailureMessage(const std::string& program, int number, const std::string& advice) {
    return "I could not run " + program + " for some reason\nThe system reported error number " +
           std::to_string(number) + "\n" + kReportTail + advice;
}

std::string QuoteCommandWord(const std::string& word) {
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"') quoted += "\"\"\"";
        else quoted += c;
    }
    return quoted + "\"";
}
