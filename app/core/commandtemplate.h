// The command templates of Run Command With: placeholders for parts of a
// file's path, replaced for each selected row. A value never becomes part of
// the script's code: the script hands every value to the shell first, as data
// (ShellQuote words of one "set --"), and each placeholder becomes a quoted
// reference to its positional parameter, written for where it stands in the
// template: outside quotes "${1}", inside double quotes ${1}, inside single
// quotes '"${1}"'. The shell expands such a reference without reading the
// value as code, so a misjudged quote costs at most the word's splitting.
// Refused before anything is written: constructs that evaluate an expanded
// value as code or arithmetic ($((, ((, $[, [[, let, eval, trap), a
// here-document (it would take the script's next lines as its text), a
// placeholder inside `...` or ${...}, a quote or bracket left open, a
// trailing backslash.
// Placeholders: %F full path, %N name, %P name up to its last '.', %E text
// after the first '.' of the record text, %D folder, %V volume, %% a '%';
// '%' with any other character, or at the end, stands for nothing.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

#include "selectedfile.h"

// The text a placeholder letter stands for (F N P E D V); empty for others.
std::string PlaceholderValue(char letter, const SelectedFile& row);

// Empty when the template can be used, else what is wrong with it. For
// single execution only the part before the first '%' goes into the script;
// the rest makes the parameter file's lines and must hold no line break.
std::string CheckCommandTemplate(const std::string& command, bool singleExecution = false);

// The placeholder letters the template uses, each once, in the order they
// first appear: the values of one row, in the order they are handed over.
std::string PlaceholderLetters(const std::string& command);

// One row's commands: the template with each placeholder replaced by the
// reference to its parameter, letters[i] being parameter firstParameter + i.
// The template must have passed CheckCommandTemplate.
std::string ExpandForShell(const std::string& command, const std::string& letters,
                           std::size_t firstParameter);

// The template with each placeholder replaced as it is, for the parameter
// file of single execution (data, never read by a shell).
std::string ExpandRaw(const std::string& command, const SelectedFile& row);

// The command of a single-execution script: the template's part before its
// first '%', then the reference to parameter 1 (the parameter file) quoted
// where it stands, then whatever closes the quotes that part left open.
std::string SingleExecutionLine(const std::string& command);

// One single-quoted shell word.
std::string ShellQuote(const std::string& text);
