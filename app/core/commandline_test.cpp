/*
 * Checks ParseCommandLine against a table of argument vectors, each with the action, second-copy
 * flag, dialog flag, path and phrase it must yield. Every case is parsed with "/w" as the caller's
 * folder, so relative paths come back prefixed with "/w/".
 */
#include "commandline.h"

#include <gtest/gtest.h>

TEST(CommandLine, ReadsTheDesignedForms) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        A action;
        bool second, dialog;
        const char* path;
        const char* phrase;
    };
    // Options match in either case ("-B", "-S"), and a letter may carry the path glued to it
    // ("-ub.Tov"). A quoted argument is kept literally and counts as relative. "-sword" right
    // after the path gives the phrase "word", while "-sx" after "cat" is plain phrase text and
    // leaves the dialog on.
    const Case cases[] = {
        {{}, A::kDefault, false, true, "", ""},
        {{"-2"}, A::kDefault, true, true, "", ""},
        {{"-r"}, A::kEnd, false, true, "", ""},
        {{"-r", ""}, A::kEnd, false, true, "", ""},
        {{"-2", "-u", "/idx/my", "index.Tov"}, A::kUpdate, true, true, "/idx/my index.Tov", ""},
        {{"-B", "\"/a.Tov\""}, A::kBuild, false, true, "/w/\"/a.Tov\"", ""},
        {{"-c", "rel.Tov"}, A::kWordCount, false, true, "/w/rel.Tov", ""},
        {{"-ub.Tov"}, A::kUpdate, false, true, "/w/b.Tov", ""},
        {{"/i.Tov", "two", "words"}, A::kOpen, false, true, "/i.Tov", "two words"},
        {{"/my i.Tov", "-s", "word"}, A::kOpen, false, false, "/my i.Tov", "word"},
        {{"idx.Tov", "cat", "-s"}, A::kOpen, false, false, "/w/idx.Tov", "cat"},
        {{"idx.Tov", "cat", "-S", "dog"}, A::kOpen, false, false, "/w/idx.Tov", "cat dog"},
        {{"idx.Tov", "-sword"}, A::kOpen, false, false, "/w/idx.Tov", "word"},
        {{"idx.Tov", "cat", "-sx"}, A::kOpen, false, true, "/w/idx.Tov", "cat -sx"},
        {{"-s", "/i.Tov", "word"}, A::kOpen, false, false, "/i.Tov", "word"},
        {{"-2", "-S", "i.Tov"}, A::kOpen, true, false, "/w/i.Tov", ""},
        {{"-x", "i.Tov"}, A::kEnd, false, true, "", ""},
        {{"-Automation"}, A::kAutomation, false, true, "", ""},
    };
    for (const Case& c : cases) {
        std::string name;
        // The name brackets each argument, e.g. [-r][], so an empty argument stays visible in a
        // failure message.
        for (const auto& a : c.args) name += "[" + a + "]";
        const CommandLine line = ParseCommandLine(c.args, "/w");
        EXPECT_EQ(line.action, c.action) << name;
        EXPECT_EQ(line.secondCopy, c.second) << name;
        EXPECT_EQ(line.showSearchDialog, c.dialog) << name;
        EXPECT_EQ(line.path, c.path) << name;
        EXPECT_EQ(line.phrase, c.phrase) << name;
    }
}
