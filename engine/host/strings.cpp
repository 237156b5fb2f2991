/*
 * Holds the program's message texts in a table sorted by id and finds them by binary search. It
 * also fills %d placeholders with numbers in order and builds the damaged-index message.
 */
#include "host/strings.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the message table. Ids must stay unique and ascending down the table, since the
// lookup relies on that order.
struct StringEntry {
    // The key the table is ordered and searched by.
    unsigned id;
    // A string literal, possibly joined from adjacent literals, which lives as long as the
    // program.
    const char* text;
};

// Completes the help messages that ask the user to report a fault.
#define TOVRIN_SUPPORT "the Tovrin maintainers"

// Sorted by id: LoadAppString searches it by halves.
constexpr StringEntry kStrings[] = {
    {10001, "Tovrin could not connect to the D-Bus session bus - please contact Saltfen"},
    {40002, "Include Files"},
    {40003, "Exclude Files"},
    {40004, "2.10b10"},
    {40005, "In order to remove copy restrictions you must confirm the password.  Please enter it below."},
    {40006, "You need a password inorder to view or index encrypted zip files.  Please enter it below."},
    {40007, "The index files have been modified since the last update (probably due to an aborted "
            "update).  I must do a full build rather than just an update.  Should I proceed?"},
    {40008, "The index files have been modified since the last build or update.  This is probably "
            "due to an aborted update, but the index should be rebuilt before using it."},
    {40009, "Contents buffer is full\n\nsee File/Preferences"},
    {40010, "Could not set font!"},
    {40011, "Please enter a name in the Search Template field before saving"},
    {40012, "Do you wish to replace the existing template?"},
    {40013, "Sorry, but I could not create:\n"},
    {40014, "Sorry, but there was a problem writing:\n"},
    {40015, "The name of the template to be deleted must be\nin the Search Template field"},
    {40016, "Sorry, but there was a problem deleting:\n"},
    {40017, "Sorry, but I could not open:\n"},
    {40018, "Sorry, but there was a problem reading:\n"},
    {40019, " Number of files = %d\nNumber with contents indexed %d\nNumber of unique words = "
            "%d\nNumber of bytes = %d\n"},
    {40020, "Indexing time  hours: %H, mins: %M, secs: %S\n\n Do you wish to save the index right away?"},
    {40021, "Ran out of memory - Indexing aborted"},
    {40022, "Indexing aborted!"},
    {40023, " Number of files = %d\nNumber with contents indexed %d\nNumber of words = %d\nNumber "
            "of bytes = %d\n"},
    {40024, "Indexing time  hours: %H, mins: %M, secs: %S"},
    {40025, "This is an old index. It will have to be rebuilt before using it"},
    {40026, "Zip directory name is used by a file"},
    {40027, "Illegal zip directory name"},
    {40028, "Could not create temporary Zip directory!"},
    {40029, "Index words are not writable - probably in use"},
    {40030, "Index links are not writable - probably in use"},
    {40031, "Problem with word file - please rebuild"},
    {40032, "Problem with link file - please rebuild"},
    {40033, "Exception reading excluded words"},
    {40034, "I encountered an error reading from the file"},
    {40035, "I encountered and error writing the skip file"},
    {40036, "Import successful"},
    {40037, "The search phrase is not consistent with the number handling options for this index"},
    {40038, "Count File Created"},
    {40039, "Ran out of memory - search aborted"},
    {40040, "You need the 40comupd patch for Tovrin to work correctly\nPlease see the readme"},
    {40041, "All files must be in the same folder for a context menu"},
    {40042, "Sorry, but there was an error in the context menu processing"},
    {40043, "I could not create folder:\n"},
    {40044, "Could not copy "},
    {40045, "There was a problem adding files to "},
    {40046, "Run command?"},
    {40047, "I could not perform the command.\nThe system reported the following error:\n\n"},
    {40048, "Could not open memory file "},
    {40049, "I could not extend a memory file\nThis is probably due to a lack of disk space"},
    {40050, "Could not create memory file "},
    {40051, "I encountered an error reading the help ids in %s\nPlease report this error to " TOVRIN_SUPPORT "\n"},
    {40052, "I could not open the help index file at %s\nPlease contact " TOVRIN_SUPPORT " for help with this"},
    {40053, "Unable to map view of a file"},
    {40054, "Unable to Unmap View"},
    {40055, "I don't understand your search phrase"},
    {40056, "Unexpected right parenthesis!"},
    {40057, "Near search operators cannot have arguments that are in parenthesis"},
    {40058, "Missing right parenthesis!"},
    {40059, "Search interrupted\nonly partially calculated results will be displayed."},
    {40060, "Sorry, the confirmation password was not correct\nThe encryption values will not be changed"},
    {40061, "Do you wish to end the indexing or search process"},
    {40062, "Could not create index folder :"},
    {40063, "Loading %s - click to stop"},
    {40064, "Read %d bytes of %s - click to stop"},
    {40065, "Sorry, but I could not read:\n"},
    {40066, "Sorry, but I could not write:\n"},
    {40067, "Sorry, but I could not delete:\n"},
    {40068, "Deleting %s"},
    {40069, "Adding files to zip %s"},
    {40070, "Copying %s to %s"},
    {40071, "I could not find %s\nfor some reason\nThe system reported error number %d\n\nPlease report "
            "this error to " TOVRIN_SUPPORT "\n\n"},
    {40072, "\nMin/Max Word size %d - %d"},
    {40073, "Checking for near match in %s - %d of %d"},
    {40074, ")   File %d of %d"},
    {40075, "  Modified: "},
    {40076, "   Size "},
    {40077, "gigantic"},
    {40078, "   Attributes("},
    {40079, "Too large a space requiest %d bytes"},
    {40080, "The index changes require rebuilding the index.\n\nShould I proceed with the build now?"},
};

#undef TOVRIN_SUPPORT

}  // namespace

// lower_bound finds the first row whose id is not below the one asked for. An absent id lands on
// the next row or the end, and either way an empty string comes back; for example, 40001 lands on
// 40002, whose id differs.
std::string LoadAppString(unsigned id) {
    const auto* end = std::end(kStrings);
    const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                      [](const StringEntry& e, unsigned key) { return e.id < key; });
    if (it == end || it->id != id) return {};
    return it->text;
}

// Replaces each "%d" from left to right with the next number in decimal, leaving other
// placeholders such as %s or %H as they are. For example, "\nMin/Max Word size %d - %d" with {3,
// 40} gives "\nMin/Max Word size 3 - 40".
std::string FormatNumbers(std::string text, std::initializer_list<long long> numbers) {
    std::size_t at = 0;
    for (long long n : numbers) {
        // The search resumes after the digits just inserted, so inserted text is never searched
        // again.
        at = text.find("%d", at);
        // With fewer "%d" than numbers, the extra numbers are ignored; with more "%d" than
        // numbers, the rest stay in the text.
        if (at == std::string::npos) break;
        // to_string gives a '-' sign for negative numbers, so -5 becomes "-5"; there is no
        // grouping or padding.
        const std::string digits = std::to_string(n);
        text.replace(at, 2, digits);
        at += digits.size();
    }
    return text;
}

// An empty name gives "The index is damaged: please build the index again." A name such as
// "idx.Tov" gives "The index file idx.Tov is damaged: please build the index again."
std::string DamagedIndexText(const std::string& file) {
    return (file.empty() ? std::string("The index") : "The index file " + file) +
           " is damaged: please build the index again.";
}
