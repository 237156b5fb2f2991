/*
 * Builds and starts the script of Run Command With. RunCommandWith checks the template, builds the
 * parameter text for single execution, draws the file names, writes the files, offers the preview,
 * and then launches the terminal setting's words followed by /bin/sh and the script. A
 * GeneratedFiles object holds the drawn paths and deletes them on every return until the launch
 * succeeds; after that the rm lines at the end of the script remove them. The script text comes
 * from NormalScript or SingleScript, and both end with Tail.
 */
#include "runcommand.h"

#include <cerrno>

#include "commandtemplate.h"
#include "fileactions.h"
#include "host/commandsplit.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "os/copyfile.h"
#include "os/errtext.h"
#include "os/file.h"
#include "os/launch.h"
#include "os/privatefolder.h"
#include "os/tempfile.h"
#include "registry.h"

namespace {

// With pause set this line runs just before the rm lines: read waits for Enter so that a terminal
// stays open, and the variable only receives the line.
constexpr const char* kPauseLine = "printf '%s' 'Press Enter to continue . . . '; read -r tovrin_pause\n";

// Writes text into the new file path; errno or 0.
int WriteNewFile(const std::string& path, const std::string& text) {
    os::FileOpenOptions options;
    options.access = os::FileAccess::write;
    options.truncate = true;
    int fd = -1;
    if (int err = os::OpenFile(path, options, &fd); err != 0) return err;
    int err = os::WriteFile(fd, text.data(), text.size());
    // The flush runs only after a complete write. The file is closed on every path, and a write or
    // flush error is reported ahead of a close error.
    if (err == 0) err = os::FlushFile(fd);
    const int closed = os::CloseFile(fd);
    return err != 0 ? err : closed;
}

// The generated files of one run; what is still listed is deleted when the
// run ends, unless the script was handed over.
struct GeneratedFiles {
    // Every path drawn for this run; the destructor removes them on each return made before the
    // launch succeeds.
    std::vector<std::string> paths;
    bool handedOver = false;
    ~GeneratedFiles() {
        if (handedOver) return;
        for (const std::string& p : paths) os::RemovePath(p);
    }
};

// Draws a "cmd" name and the matching script name; neither replaces a file.
// In normal mode the drawn file becomes the script (renamed), in single
// execution it stays as the parameter file beside a new script.
int DrawNames(const std::string& tempDir, bool single, GeneratedFiles& files, std::string& drawn,
              std::string& script) {
    // Up to 50 draws. Only EEXIST, a script name that is already taken, leads to another draw; any
    // other error ends the loop at once.
    for (int attempt = 0; attempt < 50; ++attempt) {
        int err = 0;
        if (!CreateTempFile(tempDir, "cmd", &drawn, &err)) return err;
        // Swaps the last three characters for bat, so a drawn name ending in .TMP gives the same
        // name ending in .bat.
        script = drawn.substr(0, drawn.size() - 3) + "bat";
        if (single) {
            int fd = -1;
            // Single mode keeps the drawn file as the parameter file and creates the script beside
            // it exclusively, so an existing file of that name is never opened.
            err = os::CreateExclusiveFile(script, &fd);
            if (err == 0) {
                os::CloseFile(fd);
                files.paths = {drawn, script};
                return 0;
            }
        } else {
            // Normal mode turns the drawn file itself into the script; once this succeeds, only
            // the script path exists.
            err = os::RenameNoReplace(drawn, script);
            if (err == 0) {
                files.paths = {script};
                return 0;
            }
        }
        // Removes the drawn file before the next draw, so a failed attempt leaves nothing behind.
        os::RemovePath(drawn);
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

std::string Tail(const RunCommandOptions& options, const std::string& parameterFile,
                 const std::string& script) {
    // Pause comes first so the wait happens before anything is removed; the script removes its
    // parameter file and then itself as its last step.
    std::string text = options.pause ? kPauseLine : "";
    if (!parameterFile.empty()) text += "rm -f -- " + ShellQuote(parameterFile) + "\n";
    return text + "rm -f -- " + ShellQuote(script) + "\n";
}

void ShowFailure(int err) {
    AppMessageBox(LoadAppString(40047) + ErrnoText(err), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

std::string TerminalSetting() {
    return RegReadString(RegRoot::CurrentUser, "options", "terminal", kDefaultTerminalCommand);
}

std::string NormalScript(const RunCommandOptions& options, const std::vector<SelectedFile>& rows,
                         const std::string& scriptPath) {
    // The template's placeholder letters; each row supplies one value per letter, in this order.
    const std::string letters = PlaceholderLetters(options.command);
    std::string text;
    if (!letters.empty()) {
        // Every value goes to the shell as data before any of the template's
        // code is read, so no template can change how a value is parsed.
        text = "set --";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Rows are joined by a backslash-newline, so all the values form one set command with
            // one line per row.
            if (r > 0) text += " \\\n ";
            for (char letter : letters) text += " " + ShellQuote(PlaceholderValue(letter, rows[r]));
        }
        text += "\n";
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        text += ExpandForShell(options.command, letters, r * letters.size() + 1) + "\n";
    return text + Tail(options, {}, scriptPath);
}

std::string ParameterFileText(const std::string& command, const std::vector<SelectedFile>& rows,
                              std::vector<std::string>* skipped) {
    // Only the text from the first % on becomes each line of the file; the part before it stays in
    // the command line that SingleScript writes.
    const std::size_t percent = command.find('%');
    const std::string part = percent == std::string::npos ? std::string() : command.substr(percent);
    std::string text;
    for (const SelectedFile& row : rows) {
        const std::string line = ExpandRaw(part, row);
        // A line break would split one row over several lines of the file, so the row is skipped,
        // and its path is reported when skipped is not null.
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) {
            if (skipped) skipped->push_back(row.path);
            continue;
        }
        text += line + "\n";
    }
    return text;
}

std::string SingleScript(const RunCommandOptions& options, const std::string& parameterFile,
                         const std::string& scriptPath) {
    // The parameter file's path is the only positional parameter, so the command line refers to it
    // as ${1}.
    return "set -- " + ShellQuote(parameterFile) + "\n" + SingleExecutionLine(options.command) + "\n" +
           Tail(options, parameterFile, scriptPath);
}

bool RunCommandWith(const RunCommandOptions& options, const std::vector<SelectedFile>& rows,
                    const std::string& tempDir) {
    // With nothing selected it returns false, with no message and no file.
    if (rows.empty()) return false;
    // The template is checked before any name is drawn, so a refused template leaves no file
    // behind.
    if (const std::string problem = CheckCommandTemplate(options.command, options.singleExecution); !problem.empty()) {
        AppMessageBox(problem + "\n\n" + options.command, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::vector<std::string> skipped;
    std::string parameters;
    if (options.singleExecution) {
        // Left-out rows are reported, but the run goes on with the remaining rows.
        parameters = ParameterFileText(options.command, rows, &skipped);
        if (!skipped.empty()) {
            std::string text = "A name with a line break cannot be listed in the parameter file; "
                               "these files are left out:\n";
            for (const std::string& path : skipped) text += "\n" + path;
            AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
    }

    // Declared before the names are drawn, so every later return deletes what DrawNames created.
    GeneratedFiles files;
    std::string drawn, script;
    if (int err = DrawNames(tempDir, options.singleExecution, files, drawn, script); err != 0) {
        AppMessageBox(ErrnoText(err), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    int err = 0;
    if (options.singleExecution) {
        // The parameter file is written before the script that names it.
        err = WriteNewFile(drawn, parameters);
        if (err == 0) err = WriteNewFile(script, SingleScript(options, drawn, script));
    } else {
        err = WriteNewFile(script, NormalScript(options, rows, script));
    }
    if (err != 0) {
        ShowFailure(err);
        return false;
    }

    // Opens the script, and in single mode also the parameter file, then asks; any answer but Yes
    // returns false and the files are deleted.
    if (options.preview) {
        StartProgram(EditArguments(script));
        if (options.singleExecution) StartProgram(EditArguments(drawn));
        if (AppMessageBoxId(40046, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }

    // The terminal setting's words come first, then /bin/sh with the script path as the last
    // argument.
    std::vector<std::string> argv = SplitCommand(TerminalSetting());
    argv.push_back("/bin/sh");
    argv.push_back(script);
    err = os::LaunchDetached(argv);
    if (err != 0) {
        ShowFailure(err);
        return false;
    }
    // From here on the script deletes its own files.
    files.handedOver = true;
    return true;
}
