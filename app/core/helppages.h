// The help page map: "HelpIDs.txt" in the help folder holds lines of a
// decimal help id, one blank and a page name relative to the help folder.
// FindHelpPage picks the page of a help id, else the default page (the
// getting-started page for the help-on-help command 4, the index page
// otherwise). A name is taken only when it is a relative ".htm" or ".html"
// file inside the help folder (no "..", no absolute path, no control
// characters); any other line is skipped. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

constexpr unsigned kHelpOnHelp = 4;

// Whether a name from the map may be opened from the help folder.
bool IsSafeHelpPageName(std::string_view name);

// The page's full path: helpFolder (ending without '/'), '/' and the name.
std::string FindHelpPage(const std::string& helpFolder, std::string_view mapText, unsigned data,
                         unsigned command);

// The help folder: "Settings" "HelpPath", by default the installed data
// beside the programs in "Settings" "Path", and "/help"; programFolder stands
// in for an unset "Settings" "Path".
std::string HelpFolder(const std::string& programFolder);
