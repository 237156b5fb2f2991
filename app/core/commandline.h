// The main program's command line, as an argument vector (no quote
// processing). An optional "-2" first (a second copy: no single-instance
// name, no hand-over); then "-b", "-u" or "-c" take the rest of the
// arguments, joined by single blanks, as the index path (build, update, the
// word-count file); "-s" searches at once without the Search dialog; any
// other option ends the program; otherwise the first argument is the index
// and the rest, joined by blanks, the phrase. "-s" as an argument of its own
// counts wherever it stands (before the path, after it, after the phrase),
// and at the start of the phrase as before the path. "-Automation" and "-Embedding" (or with '/') start an
// automation server. Exactly "-r" ends the program at once. Relative paths
// are resolved against the caller's folder.
// Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action {
        kDefault,    // empty: the most recent index, else a new one
        kOpen,       // open path, search phrase
        kBuild,      // -b path
        kUpdate,     // -u path
        kWordCount,  // -c path
        kAutomation, // -Automation, -Embedding
        kEnd,        // -r or an unknown option: end without doing anything
    };
    Action action = Action::kDefault;
    bool secondCopy = false;        // "-2" came first
    bool showSearchDialog = true;   // false after "-s"
    std::string path;               // absolute when cwd was given
    std::string phrase;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& cwd);

// The option the session bus starts the program with for automation
// clients; wherever it stands, the start is an automation server's.
inline constexpr char kAutomationStartOption[] = "-Automation";

// Whether the action runs unattended (exit status 0 or 1).
inline bool IsCommandLineAction(CommandLine::Action a) {
    return a == CommandLine::Action::kBuild || a == CommandLine::Action::kUpdate ||
           a == CommandLine::Action::kWordCount;
}
