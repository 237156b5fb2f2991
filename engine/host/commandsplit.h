// Turning a command setting (editor, viewer, print, terminal) into the words
// of an argument vector, and the defaults of those settings. The rule is the
// desktop's usual one: blanks and tabs separate words; double quotes group a
// word that holds blanks and are removed; inside quotes, three double quotes
// in a row stand for one literal quote. No other character is special (no
// '$', backslash or globbing: nothing here is given to a shell). Pure
// functions over their arguments and the environment; any thread.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> SplitCommand(const std::string& command);

// The words of a command setting with the file appended as its own last
// argument; an empty setting, or one of blanks only, takes the fallback.
std::vector<std::string> CommandWithFile(const std::string& setting, const std::string& fallback,
                                         const std::string& file);

// Defaults: viewer and Quick View "xdg-open", print "lp", terminal
// "x-terminal-emulator -e"; the editor is $VISUAL, else $EDITOR, else
// "xdg-open".
inline constexpr const char* kDefaultViewerCommand = "xdg-open";
inline constexpr const char* kDefaultPrintCommand = "lp";
inline constexpr const char* kDefaultTerminalCommand = "x-terminal-emulator -e";
std::string DefaultEditorCommand();
