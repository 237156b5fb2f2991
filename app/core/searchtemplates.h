// Search templates: named sets of the Search dialog's criteria fields, each a
// text file "<name>.wtp" of nine CR LF lines (FileName=, FolderName=,
// Before=, After=, Attributes=, MinSize=, MaxSize=, UseSoundex=, Reverse=).
// The key Before carries the field labelled "After" (the lower date bound)
// and After the field labelled "Before"; reading maps them back. Texts are
// written as typed in UTF-8 (the dialog reads a file in Windows-1252 too);
// dates as the fields showed them.
// The user's templates live in the data folder ($XDG_DATA_HOME/tovrin/); the
// installed ones in the program folder are offered too, the user's copy of
// a name winning. Saving writes the data folder through a temporary sibling
// and rename; deleting removes only the user's file. A name with '/', NUL
// or a leading '.' is refused. Plain functions; user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SearchTemplateFields {
    std::string fileName;
    std::string folderName;
    std::string after;   // the field labelled "After": key "Before"
    std::string before;  // the field labelled "Before": key "After"
    std::string attributes;
    std::string minSize;
    std::string maxSize;
    bool soundex = false;
    bool reverse = false;
};

bool IsValidTemplateName(std::string_view name);
// The names of the templates, sorted, without ".wtp".
std::vector<std::string> ListSearchTemplates(const std::string& programFolder);
// The file that holds a template of that name (the user's when there is one,
// else the installed one; where the user's would be when there is neither),
// and where it is written.
std::string SearchTemplateReadPath(const std::string& programFolder, const std::string& name);
std::string SearchTemplateWritePath(const std::string& name);

std::string FormatSearchTemplate(const SearchTemplateFields& fields);
// Lines up to the end, an empty line or one without '='; keys compared with
// case; absent keys leave their field as it was.
void ParseSearchTemplate(std::string_view text, SearchTemplateFields& fields);

// False with the errno in err (EINVAL for a refused name).
bool SaveSearchTemplate(const std::string& name, const SearchTemplateFields& fields, int& err);
bool LoadSearchTemplate(const std::string& programFolder, const std::string& name,
                        SearchTemplateFields& fields, int& err);
bool DeleteSearchTemplate(const std::string& name, int& err);

// Size fields: shown and read back as unsigned 32-bit numbers ("" for 0);
// the leading decimal digits count, 0 when there are none, larger values
// stop at 4294967295.
std::string SizeFieldText(std::int32_t size);
std::int32_t ParseSizeField(std::string_view text);
