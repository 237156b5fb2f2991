// CTovrinDoc: the description of the index that the search dialogs show.
#include "host/strings.h"
#include "os/localtime.h"
#include "tovrindoc.h"

namespace {

// String-resource id handed to LoadAppString; the loaded text is the format FormatNumbers fills
// with the minimum and maximum word lengths.
constexpr unsigned kWordSizes = 40072;

}  // namespace

std::string CTovrinDoc::GetIndexSummary() const {
    std::string text;
    const std::time_t built = m_index.GetLastBuildTime();
    // kOptionsChanged marks options edited since the last build, so there is no build time to
    // format.
    if (built == kOptionsChanged) {
        text = "Index Options modified without build\n";
    } else {
        // The format ends in "by " with nothing filled after it, and the added newline gives the
        // "\nby \n" the summary test expects before the numbers line.
        text = os::FormatLocalTime(built, "Last indexed %A, %B %d, %Y at %H:%M\nby ") + "\n";
    }
    // Values other than 0, 1 and 2 add no text, and the next line still starts with its own
    // newline.
    switch (m_index.m_nNumbers) {
        case 0: text += "No Numbers"; break;
        case 1: text += "No Starting Numbers"; break;
        case 2: text += "Numbers Anywhere"; break;
        default: break;
    }
    text += m_index.m_nLanguages != 0 ? "\nInternational Characters" : "\nEnglish Characters";
    // Extra word characters and extra trailing characters each get their own quoted " + " suffix,
    // e.g. "_" and "'" give + "_" + "'".
    if (!m_index.m_strAddedChars.empty()) text += " + \"" + m_index.m_strAddedChars + "\"";
    if (!m_index.m_strAddedTrailing.empty()) text += " + \"" + m_index.m_strAddedTrailing + "\"";
    text += FormatNumbers(LoadAppString(kWordSizes), {m_index.m_nMinWordLen, m_index.m_nMaxWordLen});
    return text;
}
