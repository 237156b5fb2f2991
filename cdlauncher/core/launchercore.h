// What the launcher does without a window: where it lies (the folder of its
// executable, on the media), its settings file, the first-use seeding of the
// main program's settings, and the starts of the main program, the installer
// and the read-me file. main() owns the one instance and the dialog calls it.
// One thread (the user-interface thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/logfont.h"
#include "launcherini.h"

inline constexpr const char* kLauncherIniFailure = "Could not read the CDTovrin.ini file - not good!";

class CLauncherCore {
public:
    // folder: the launcher's folder; a trailing '/' is dropped.
    explicit CLauncherCore(std::string folder);

    // Reads <folder>/CDTovrin.ini; false when it could not be read (the
    // caller shows kLauncherIniFailure), every key then at its default.
    bool LoadIni();
    const std::string& GetFolder() const { return m_strFolder; }
    // The raw value of a key given in lower case; empty when absent.
    std::string GetIniValue(const std::string& key) const { return IniValue(m_iniValues, key); }

    // The folder of the indexes on the media.
    std::string GetIndexDir() const;
    // The value of a path key (indexdir, initialindex, editor, index) as a
    // path below base; empty when the value is empty or, once ".." is
    // resolved, names a place off the media (outside the launcher's folder):
    // such a value is ignored, so that a disc never points the user's
    // settings at the rest of the system.
    std::string MediaPath(const std::string& base, const std::string& key) const;
    // What the user is told about the path values that are ignored for it;
    // empty when there are none.
    std::string IgnoredPathsMessage() const;
    // The main program has never run on this machine: it writes its version
    // at every start.
    bool IsFirstRun() const;
    // Writes the user's settings that make the main program at home with the
    // media's indexes. Failed writes are not reported: the main program then
    // starts with its own defaults.
    void SeedSettings() const;
    // The argument vector that starts the main program on the media's index.
    std::vector<std::string> SearchCommand() const;

    // Search Now: the seeding on a first run, then the start of the main
    // program in the launcher's folder. Returns what the user must be told
    // (ignored path values, a failed start); empty when it started and
    // nothing was ignored.
    std::string LaunchSearch() const;
    // Starts the installer; returns what the user must be told.
    std::string Install() const;
    // Opens readme.txt with the desktop's viewer; a failure is not reported.
    void OpenReadMe() const;

    // The fonts of the heading line (from the settings file) and of the
    // "Search Now" button.
    LogFont HeadingFont() const;
    static LogFont ButtonFont();

private:
    std::string Path(const std::string& relative) const { return m_strFolder + "/" + relative; }

    std::string m_strFolder;
    LauncherIni m_iniValues;
};

// A start failure as the user sees it: the program, the number the system
// gave and the advice that follows.
std::string LaunchFailureMessage(const std::string& program, int number, const std::string& advice);

// A path as one word of a command setting: quoted, a quote inside written
// as three, so that the command splitter keeps blanks inside it.
std::string QuoteCommandWord(const std::string& word);
