// The command templates of Run Command With: placeholders for parts of a
// file's path, replaced for each selected row. In the generated script each
// replacement is quoted for where its placeholder stands in the template, so
// that templates written with or without quotes keep working and no name can
// run code: outside quotes it becomes one single-quoted word; inside the
// template's double quotes '\', '"', '$' and '`' are escaped; inside single
// quotes a "'" becomes '\''. A template whose quoting the generated script
// could not keep (a quote left open, a trailing backslash, a placeholder in
// backquotes or "${...}") is refused before anything is written.
// Placeholders: %F full path, %N name, %P name up to its last '.', %E text
// after the first '.' of the record text, %D folder, %V volume, %% a '%';
// '%' with any other character, or at the end, stands for nothing.
// Pure functions; any thread.
#pragma once

#include <string>

#include "selectedfile.h"

// The text a placeholder letter stands for (F N P E D V); empty for others.
std::string PlaceholderValue(char letter, const SelectedFile& row);

// Empty when the template can be used, else what is wrong with it. For
// single execution only the part before the first '%' goes into the script.
std::string CheckCommandTemplate(const std::string& command, bool singleExecution = false);

// One script line: the template with each placeholder replaced and quoted.
// The template must have passed CheckCommandTemplate.
std::string ExpandForShell(const std::string& command, const SelectedFile& row);

// The template with each placeholder replaced as it is, for the parameter
// file of single execution (data, never read by a shell).
std::string ExpandRaw(const std::string& command, const SelectedFile& row);

// The first line of a single-execution script: the template's part before
// its first '%', then the parameter file's path quoted where it stands, then
// whatever closes the quotes that part left open.
std::string SingleExecutionLine(const std::string& command, const std::string& parameterFile);

// One single-quoted shell word.
std::string ShellQuote(const std::string& text);
