/*
 * Builds the tray's messages from format strings. The %s and %d markers are filled in order from
 * separate lists of texts and numbers.
 */
#include "traytexts.h"

namespace {

constexpr const char* kReportTail = "\nPlease report this error to us!\n\n";

}  // namespace

std::string FillFormat(const std::string& format, std::initializer_list<std::string> texts,
                       std::initializer_list<long long> numbers) {
    std::string out;
    auto text = texts.begin();
    auto number = numbers.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A % at the very end, or one followed by any other letter, is copied as it is.
        if (format[i] == '%' && i + 1 < format.size()) {
            // Once a list runs out, further markers of that kind stay in the output literally, and
            // extra list items are ignored. Example: "%d of %d" with numbers {3} gives "3 of %d".
            if (format[i + 1] == 's' && text != texts.end()) {
                out += *text++;
                ++i;
                continue;
            }
            if (format[i + 1] == 'd' && number != numbers.end()) {
                out += std::to_string(*number++);
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string CouldNotRunMessage(const std::string& path, int err) {
    return FillFormat("I could not run %s\nfor some reason\nThe system reported error number %d\n",
                      {path}, {err}) +
           kReportTail;
}

std::string CouldNotRunSecondCopyMessage(const std::string& path, int err) {
    return FillFormat(
               "I could not run %s a second time\nfor some reason\nThe system reported error "
               "number %d\n",
               {path}, {err}) +
           kReportTail;
}

std::string DamagedScheduleMessage(const std::string& path, const std::string& reason,
                                   std::size_t entriesRead) {
    // Zero and one get sentences of their own. From two on the count is filled in, so 3 gives "3
    // entries were read...".
    const std::string read =
        entriesRead == 0   ? "No entry could be read; the Schedule dialog shows none."
        : entriesRead == 1 ? "1 entry was read and is shown in the Schedule dialog."
                           : FillFormat("%d entries were read and are shown in the Schedule dialog.",
                                        {}, {static_cast<long long>(entriesRead)});
    // The path and the reason are inserted as texts and are not scanned again, so a % inside them
    // is copied rather than read as a marker.
    return FillFormat(
               "The schedule file %s could not be read completely: %s.\n\n", {path, reason}, {}) +
           read +
           " No scheduled run starts until the schedule is saved there with OK; the file itself "
           "is then kept beside it with the ending \".damaged\".";
}

std::string ScheduleNotSavedMessage(const std::string& path, const std::string& reason) {
    return FillFormat(
        "The schedule could not be saved to %s:\n%s\n\nThe schedule runs on as shown until "
        "TovrinUtil ends.",
        {path, reason}, {});
}
