/*
 * Checks the word splitting of command settings against a table of inputs and their expected
 * words, and checks that CommandWithFile appends the file as one last word and uses the fallback
 * for a blank setting.
 */
#include "host/commandsplit.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitCommand, Table) {
    struct Case {
        const char* command;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"xdg-open", {"xdg-open"}},
        {"  x-terminal-emulator   -e ", {"x-terminal-emulator", "-e"}},
        {"\"/media/u/MY DISC/ed\" -n", {"/media/u/MY DISC/ed", "-n"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"say \"\"\"hi\"\"\"", {"say", "\"hi\""}},
        {"$(rm -rf /) `x` \\n", {"$(rm", "-rf", "/)", "`x`", "\\n"}},
    };
    // The command is streamed into any failure so the failing row can be found.
    for (const Case& c : cases) EXPECT_EQ(SplitCommand(c.command), c.words) << c.command;
}

TEST(SplitCommand, FileIsOneLastArgumentAndFallbackTakesEmptySetting) {
    std::vector<std::string> expect = {"lp", "/tmp/a b\n$(x).txt"};
    EXPECT_EQ(CommandWithFile("  ", "lp", "/tmp/a b\n$(x).txt"), expect);
    expect = {"gedit", "--new-window", "/f"};
    EXPECT_EQ(CommandWithFile("gedit --new-window", "lp", "/f"), expect);
}

}  // namespace
