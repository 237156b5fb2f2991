/*
 * Tests Run Command With from start to finish. A stub program on PATH records the arguments it
 * receives, and a replaced launcher runs each generated script under /bin/sh and then under bash
 * --posix from the same generated files, so every expected argument list holds for both shells.
 * The tests cover hostile file names, refused templates, single execution, the preview question,
 * failed starts and the terminal setting, and each one expects the temporary folder to end up
 * empty. The last tests cover placeholder expansion, the script's layout and the command history's
 * stored form, without running anything.
 */
#include "runcommand.h"

#include <filesystem>
#include <functional>

#include "commandhistory.h"
#include "commandtemplate.h"
#include "fileactionstest.h"
#include "registry.h"

namespace fs = std::filesystem;

namespace {

// Shared setup: the stub on PATH, the recorded launches and, for each shell, what the stub saw.
class RunCommandTest : public FileActionsTest {
protected:
    void SetUp() override {
        FileActionsTest::SetUp();
        // A stub that records each run: its argument count, then each
        // argument, each followed by a NUL, in $DUMP; and the contents of any
        // argument that is a file in $DUMP.files.
        Write("bin/argdump",
              "#!/bin/sh\nprintf '%s\\0' \"$#\" >> \"$DUMP\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$DUMP\";"
              " if [ -f \"$a\" ]; then cat -- \"$a\" >> \"$DUMP.files\"; fi; done\n");
        // owner_all makes the stub executable, so the scripts can start it through PATH.
        fs::permissions(m_root / "bin/argdump", fs::perms::owner_all);
        fs::create_directories(m_root / "work");
        m_savedPath = getenv("PATH") ? getenv("PATH") : "";
        // Puts the stub's folder first so argdump resolves to the stub; TearDown restores the
        // saved PATH.
        setenv("PATH", ((m_root / "bin").string() + ":" + m_savedPath).c_str(), 1);
        setenv("DUMP", (m_root / "dump").c_str(), 1);
        // An empty terminal setting; the launcher below recognizes a script start by /bin/sh in
        // the next-to-last argument.
        RegWriteString(RegRoot::CurrentUser, "options", "terminal", "");
        // Scripts run at once and to their end, by each shell in turn from the
        // same generated files; other programs are recorded.
        os::SetLauncherForTests([this](const std::vector<std::string>& argv, const std::string&) {
            m_launched.push_back(argv);
            // Every launch is recorded. A script start is run only when m_run is set, and a
            // nonzero m_launchResult is returned before anything runs.
            if (m_launchResult != 0 || argv.size() < 2 || argv[argv.size() - 2] != "/bin/sh" || !m_run)
                return m_launchResult;
            // The generated files are read once, before any shell, because the script deletes
            // itself and its parameter file; they are written back before each shell.
            std::vector<std::pair<fs::path, std::string>> generated;
            for (const auto& entry : fs::directory_iterator(m_root / "tmp"))
                generated.emplace_back(entry.path(), Read(entry.path().string()));
            m_runs.clear();
            for (const char* shell : {"/bin/sh", "bash --posix"}) {
                for (const auto& [path, bytes] : generated) std::ofstream(path, std::ios::binary) << bytes;
                fs::remove(m_root / "dump");
                fs::remove(m_root / "dump.files");
                // Runs from the work folder with no input and no output, so a pause read sees end
                // of input and relative paths land in work.
                const std::string line = "cd " + ShellQuote((m_root / "work").string()) + " && " + shell +
                                         " " + ShellQuote(argv.back()) + " </dev/null >/dev/null";
                EXPECT_EQ(std::system(line.c_str()), 0) << shell;
                m_runs.push_back({shell, Runs(), Read((m_root / "dump.files").string())});
            }
            return 0;
        });
        // One row per hostile name, each a real file under docs with the content x.
        for (const std::string& name : HostileNames()) m_rows.push_back(Row(Write("docs/" + name, "x")));
    }
    void TearDown() override {
        setenv("PATH", m_savedPath.c_str(), 1);
        FileActionsTest::TearDown();
    }

    static SelectedFile Row(const std::string& path) {
        SelectedFile f;
        f.path = path;
        // The folder is the path up to the last slash, without the slash; the volume text contains
        // single quotes.
        f.folder = path.substr(0, path.rfind('/'));
        f.name = path.substr(path.rfind('/') + 1);
        f.volume = "Vol 'one'";
        return f;
    }
    // The argument vectors of the stub's runs, in order.
    std::vector<std::vector<std::string>> Runs() const {
        std::vector<std::string> fields;
        const std::string text = Read((m_root / "dump").string());
        // Fields are NUL-terminated, as the stub writes them.
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t nul = text.find('\0', from);
            fields.push_back(text.substr(from, nul - from));
            from = nul + 1;
        }
        std::vector<std::vector<std::string>> runs;
        for (std::size_t i = 0; i < fields.size();) {
            // Each run starts with its argument count and is followed by that many fields; the min
            // keeps a truncated dump from reading past the end.
            const std::size_t count = std::stoul(fields[i++]);
            runs.emplace_back(fields.begin() + long(i), fields.begin() + long(std::min(i + count, fields.size())));
            i += count;
        }
        return runs;
    }
    // No hostile name may create a PWNED file in the work folder, the root or docs.
    bool NothingRan() const {
        return !fs::exists(m_root / "work/PWNED") && !fs::exists(m_root / "PWNED") &&
               !fs::exists(m_root / "docs/PWNED");
    }

    std::string m_savedPath;
    std::vector<SelectedFile> m_rows;
    bool m_run = true;
    struct ShellRun {
        std::string shell;
        std::vector<std::vector<std::string>> runs;  // what the stub was called with
        std::string files;                           // the contents of file arguments
    };
    std::vector<ShellRun> m_runs;  // of the last script started, one per shell
};

// Every hostile name reaches the command literally, whatever quotes or
// shell constructs the template puts around its placeholders, under both
// shells that may be /bin/sh; nothing else runs and the script leaves nothing
// behind. Templates in which a value would be evaluated are refused.
TEST_F(RunCommandTest, TemplatesAgainstHostileNames) {
    using Runs = std::vector<std::vector<std::string>>;
    using Args = std::function<Runs(const SelectedFile&)>;
    // P and E give the expected values through the same expansion the script uses.
    auto P = [](const SelectedFile& r) { return PlaceholderValue('P', r); };
    auto E = [](const SelectedFile& r) { return PlaceholderValue('E', r); };
    // In the expected runs, %% gives one % and a letter that is not a placeholder, such as x,
    // gives nothing. A backslash before a placeholder stays in plain text and in both kinds of
    // quotes, # starts a comment, and a backslash-newline inside double quotes joins %D and %N.
    // $(echo "%D" | wc -c) expects the folder's length plus one for echo's newline. Arithmetic,
    // eval, trap and here-documents are refused, even when, as in $(( ${#x} )), no placeholder
    // sits inside the construct.
    struct Case {
        const char* command;
        Args args;  // the runs of the stub for one row; none: refused
    } cases[] = {
        {"argdump %F %D/", [](const SelectedFile& r) { return Runs{{r.path, r.folder + "/"}}; }},
        {"argdump %%%F%x", [](const SelectedFile& r) { return Runs{{"%" + r.path}}; }},
        {"argdump \"%F\" '%N' x%P.%E \"%V\"",
         [&](const SelectedFile& r) { return Runs{{r.path, r.name, "x" + P(r) + "." + E(r), r.volume}}; }},
        {"argdump \"$(printf '%%s' %N)\" $(echo \"%D\" | wc -c)",
         [](const SelectedFile& r) { return Runs{{r.name, std::to_string(r.folder.size() + 1)}}; }},
        {"argdump \\%N \"\\%N\" '\\%N'",
         [](const SelectedFile& r) { return Runs{{"\\" + r.name, "\\" + r.name, "\\" + r.name}}; }},
        {"argdump %N # %F stays a comment", [](const SelectedFile& r) { return Runs{{r.name}}; }},
        {"case %N in *) argdump %F;; esac", [](const SelectedFile& r) { return Runs{{r.path}}; }},
        {"argdump \"$(case %N in *) printf '%%s' %F;; esac)\" %D",
         [](const SelectedFile& r) { return Runs{{r.path, r.folder}}; }},
        {"argdump %F \\\n%N; argdump \"%D\\\n%N\"",
         [](const SelectedFile& r) { return Runs{{r.path, r.name}, {r.folder + r.name}}; }},
        {"argdump $((%N + 1))", nullptr},
        {"argdump $(( ${#x} )) %N", nullptr},
        {"eval argdump %F", nullptr},
        {"argdump %F; trap 'argdump %N' EXIT", nullptr},
        {"argdump %F <<END", nullptr},
        {"cat <<'END' | argdump %F", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Launches, shell runs and messages are cleared so each case sees only its own.
        m_launched.clear();
        m_runs.clear();
        m_app.ClearMessages();
        RunCommandOptions options;
        options.command = c.command;
        // Without preview or pause, the script runs straight through with no question.
        options.pause = options.preview = false;
        EXPECT_TRUE(NothingRan());
        // A refused template gives false, no launch, exactly one message and no file left.
        if (!c.args) {
            EXPECT_FALSE(RunCommandWith(options, m_rows, TempDir()));
            EXPECT_TRUE(m_launched.empty());
            EXPECT_EQ(m_app.GetMessageTexts().size(), 1u);
            EXPECT_TRUE(TempIsEmpty());
            continue;
        }
        ASSERT_TRUE(RunCommandWith(options, m_rows, TempDir()));
        Runs expected;
        for (const SelectedFile& r : m_rows)
            for (const std::vector<std::string>& run : c.args(r)) expected.push_back(run);
        ASSERT_EQ(m_runs.size(), 2u);
        for (const ShellRun& run : m_runs) EXPECT_EQ(run.runs, expected) << run.shell;
        ASSERT_EQ(m_launched.size(), 1u);
        const std::string script = m_launched[0].back();
        // The script lies in the temporary folder, and its name starts with cmd and ends in .bat.
        EXPECT_EQ(fs::path(script).parent_path(), fs::path(TempDir()).parent_path());
        EXPECT_EQ(fs::path(script).extension(), ".bat");
        EXPECT_EQ(fs::path(script).filename().string().rfind("cmd", 0), 0u);
        EXPECT_TRUE(NothingRan());
        // Under both shells, the script removed itself.
        EXPECT_TRUE(TempIsEmpty());
        EXPECT_TRUE(m_app.GetMessageTexts().empty());
    }
}

// Single execution: the parameter file holds one raw path a line (a name
// with a line break is left out and named), the command gets the file's
// path, and both files are gone afterwards.
TEST_F(RunCommandTest, SingleExecutionWithAParameterFile) {
    RunCommandOptions options;
    // The template leaves a double quote open; single mode accepts it, while the same text is
    // refused in normal mode further down.
    options.command = "argdump --list \"%F";
    options.singleExecution = true;
    options.pause = options.preview = false;
    ASSERT_TRUE(RunCommandWith(options, m_rows, TempDir()));
    std::string expected;
    for (const SelectedFile& r : m_rows)
        if (r.path.find('\n') == std::string::npos) expected += r.path + "\n";
    ASSERT_EQ(m_runs.size(), 2u);
    for (const ShellRun& run : m_runs) {
        SCOPED_TRACE(run.shell);
        ASSERT_EQ(run.runs.size(), 1u);
        // One stub run with --list and the parameter file's path, the drawn .TMP name, whose
        // contents the stub records for comparison.
        ASSERT_EQ(run.runs[0].size(), 2u);
        EXPECT_EQ(run.runs[0][0], "--list");
        EXPECT_EQ(fs::path(run.runs[0][1]).extension(), ".TMP");
        EXPECT_EQ(run.files, expected);
    }
    const auto texts = m_app.GetMessageTexts();
    // The only message names the path that was left out.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find((m_root / "docs/line\nbreak.txt").string()), std::string::npos);
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(NothingRan());
}

// "No" to the question after the preview, a failed start and a template
// the script could not keep all leave no generated file behind.
TEST_F(RunCommandTest, NoFileIsLeftWhenTheCommandDoesNotRun) {
    RunCommandOptions options;
    options.command = "argdump %F";
    // Preview stays on: the editor is started for the script, and in single mode also for the
    // parameter file, before the question.
    options.pause = false;
    for (bool single : {false, true}) {
        SCOPED_TRACE(single ? "single" : "normal");
        options.singleExecution = single;
        m_launched.clear();
        m_app.ClearMessages();
        // The question is not answered Yes here, so nothing starts and the drawn files are
        // deleted.
        EXPECT_FALSE(RunCommandWith(options, m_rows, TempDir()));
        ASSERT_EQ(m_launched.size(), single ? 2u : 1u);
        EXPECT_EQ(m_launched[0][0], "xdg-open");
        EXPECT_EQ(fs::path(m_launched[0][1]).extension(), ".bat");
        if (single) {
            EXPECT_EQ(fs::path(m_launched[1][1]).extension(), ".TMP");
        }
        EXPECT_EQ(m_app.GetMessageTexts().back(), "Run command?");
        EXPECT_TRUE(TempIsEmpty());
    }

    options.preview = false;
    options.singleExecution = false;
    // The launcher reports ENOENT for the script start; the message carries the error text and the
    // files are still removed.
    m_launchResult = ENOENT;
    m_app.ClearMessages();
    EXPECT_FALSE(RunCommandWith(options, m_rows, TempDir()));
    ASSERT_EQ(m_app.GetMessageTexts().size(), 1u);
    EXPECT_EQ(m_app.GetMessageTexts()[0].rfind("I could not perform the command.\n", 0), 0u);
    EXPECT_NE(m_app.GetMessageTexts()[0].find("No such file"), std::string::npos);
    EXPECT_TRUE(TempIsEmpty());

    m_launchResult = 0;
    // An unclosed double quote, backquotes, a trailing backslash and an unclosed $( are each
    // refused before anything is drawn or launched.
    for (const char* bad : {"argdump \"%F", "argdump `echo %F`", "argdump %F\\", "argdump $(echo %F"}) {
        m_launched.clear();
        m_app.ClearMessages();
        options.command = bad;
        EXPECT_FALSE(RunCommandWith(options, m_rows, TempDir())) << bad;
        EXPECT_TRUE(m_launched.empty()) << bad;
        EXPECT_EQ(m_app.GetMessageTexts().size(), 1u) << bad;
        EXPECT_TRUE(TempIsEmpty()) << bad;
    }
    EXPECT_TRUE(NothingRan());
}

// The script runs in the terminal setting; with Pause it waits for Enter
// before it deletes itself.
TEST_F(RunCommandTest, TerminalAndPause) {
    // The quoted title must arrive as a single argument after splitting.
    RegWriteString(RegRoot::CurrentUser, "options", "terminal", "my-term --title \"Run it\" -e");
    // The launch is only recorded, so the script remains to be read and then run by hand.
    m_run = false;
    RunCommandOptions options;
    options.command = "argdump %N";
    options.preview = false;
    ASSERT_TRUE(RunCommandWith(options, {m_rows[0]}, TempDir()));
    ASSERT_EQ(m_launched.size(), 1u);
    const std::string script = m_launched[0].back();
    EXPECT_EQ(m_launched[0],
              (std::vector<std::string>{"my-term", "--title", "Run it", "-e", "/bin/sh", script}));
    // m_rows[0] is plain.txt; with Pause, the wait line sits between the command and the rm line.
    EXPECT_EQ(Read(script), "set -- 'plain.txt'\n"
                            "argdump \"${1}\"\n"
                            "printf '%s' 'Press Enter to continue . . . '; read -r tovrin_pause\n"
                            "rm -f -- " + ShellQuote(script) + "\n");
    // echo supplies the Enter the pause line waits for; afterwards the script has removed itself.
    const std::string line = "echo | /bin/sh " + ShellQuote(script) + " >/dev/null";
    EXPECT_EQ(std::system(line.c_str()), 0);
    EXPECT_TRUE(TempIsEmpty());
    // With TOVRIN_USER_SETTINGS naming a fresh file, the terminal value is absent and the default
    // comes back.
    setenv("TOVRIN_USER_SETTINGS", (m_root / "fresh.reg").c_str(), 1);
    EXPECT_EQ(TerminalSetting(), "x-terminal-emulator -e");
}

TEST(CommandTemplate, PlaceholdersAsDesigned) {
    SelectedFile r;
    r.path = "/d/a.b.c";
    r.name = "a.b.c";
    r.folder = "/d";
    r.volume = "V";
    // For a.b.c the expected values are a.b for %P and b.c for %E. %% gives one %, and both a lone
    // % at the end and a letter that is not a placeholder, such as f, expand to nothing.
    struct Case {
        const char* command;
        const char* raw;
    } cases[] = {
        {"%P|%E|%N|%D|%V", "a.b|b.c|a.b.c|/d|V"},
        {"%%%F%x", "%/d/a.b.c"},
        {"end%", "end"},
        {"no placeholder", "no placeholder"},
        {"%f lower", " lower"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandRaw(c.command, r), c.raw) << c.command;
    // The text from the % on becomes a "${1}" reference, even after an unclosed quote; with no %
    // at all, the reference is appended directly, with no space.
    EXPECT_EQ(SingleExecutionLine("viewer /list %F"), "viewer /list \"${1}\"");
    EXPECT_EQ(SingleExecutionLine("viewer \"%F\""), "viewer \"${1}\"");
    EXPECT_EQ(SingleExecutionLine("viewer '%F"), "viewer ''\"${1}\"''");
    EXPECT_EQ(SingleExecutionLine("viewer"), "viewer\"${1}\"");
}

// The script a user previews: the values first, as data, one row a line,
// then one command line per row with its references, then the last line.
TEST(CommandTemplate, ScriptGivesTheValuesFirst) {
    std::vector<SelectedFile> rows(2);
    rows[0].path = "/d/a b.txt", rows[0].folder = "/d", rows[0].name = "a b.txt";
    rows[1].path = "/d/it's", rows[1].folder = "/d", rows[1].name = "it's";
    RunCommandOptions options;
    options.command = "cp %F %D/%N.old";
    options.pause = false;
    // Three letters F, D and N per row: row 0 uses ${1} to ${3} and row 1 uses ${4} to ${6}. The
    // continuation line begins with two spaces, and it's is quoted as 'it'\''s'.
    EXPECT_EQ(NormalScript(options, rows, "/t/cmd1.bat"),
              "set -- '/d/a b.txt' '/d' 'a b.txt' \\\n"
              "  '/d/it'\\''s' '/d' 'it'\\''s'\n"
              "cp \"${1}\" \"${2}\"/\"${3}\".old\n"
              "cp \"${4}\" \"${5}\"/\"${6}\".old\n"
              "rm -f -- '/t/cmd1.bat'\n");
    options.command = "ls";
    // A template without placeholders gets no set line; the command simply repeats once per row.
    EXPECT_EQ(NormalScript(options, rows, "/t/cmd1.bat"), "ls\nls\nrm -f -- '/t/cmd1.bat'\n");
}

TEST(CommandHistory, StoredFormAndSortedEntries) {
    struct Case {
        const char* value;
        std::vector<std::string> entries;
    } cases[] = {
        {"one\ntwo\n", {"one", "two"}},
        {"\none\n", {}},
        {"one\n\ntwo\n", {"one"}},
        {"one\ntail", {"one"}},
        {"", {}},
    };
    // Entries end at the first empty line, and a last line without a newline is dropped.
    for (const Case& c : cases) EXPECT_EQ(ParseCommandHistory(c.value), c.entries) << c.value;

    std::vector<std::string> entries = {"beta", "delta"};
    // An addition is refused for a duplicate that differs only in case, for empty text and for
    // text with a line break; the list stays sorted, ignoring case.
    EXPECT_TRUE(AddCommand(entries, "Charlie"));
    EXPECT_FALSE(AddCommand(entries, "BETA"));
    EXPECT_FALSE(AddCommand(entries, ""));
    EXPECT_FALSE(AddCommand(entries, "two\nlines"));
    EXPECT_TRUE(AddCommand(entries, "alpha"));
    EXPECT_EQ(entries, (std::vector<std::string>{"alpha", "beta", "Charlie", "delta"}));
    // Deletion matches a whole entry while ignoring case, so a prefix deletes nothing; the stored
    // form ends each entry with a newline.
    EXPECT_TRUE(DeleteCommand(entries, "CHARLIE"));
    EXPECT_FALSE(DeleteCommand(entries, "char"));
    EXPECT_EQ(FormatCommandHistory(entries), "alpha\nbeta\ndelta\n");
}

}  // namespace
