/*
 * Checks the string table: each id of 10001 and 40002 to 40080 has a text, ids just outside those
 * ranges have none, and a sample of entries matches word for word.
 */
#include "host/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, EveryIdHasText) {
    EXPECT_FALSE(LoadAppString(10001).empty());
    for (unsigned id = 40002; id <= 40080; ++id) EXPECT_FALSE(LoadAppString(id).empty()) << id;
    // The ids are 0 and the neighbours of each range's ends; an unknown id must give an empty
    // string, which AppMessageBoxId replaces with "Message " and the number.
    for (unsigned id : {0u, 10000u, 10002u, 40001u, 40081u}) EXPECT_TRUE(LoadAppString(id).empty()) << id;
}

TEST(StringTable, KnownTextsExact) {
    struct Case {
        unsigned id;
        const char* text;
    };
    // Texts are compared exactly, spacing and placeholders included; FormatNumbers replaces only
    // the "%d" ones and leaves "%s" and "%H" as they stand.
    const Case cases[] = {
        {10001, "Tovrin could not connect to the D-Bus session bus - please contact Saltfen"},
        {40006, "You need a password inorder to view or index encrypted zip files.  Please enter it below."},
        {40008, "The index files have been modified since the last build or update.  This is probably "
                "due to an aborted update, but the index should be rebuilt before using it."},
        {40020, "Indexing time  hours: %H, mins: %M, secs: %S\n\n Do you wish to save the index right away?"},
        {40025, "This is an old index. It will have to be rebuilt before using it"},
        {40048, "Could not open memory file "},
        {40049, "I could not extend a memory file\nThis is probably due to a lack of disk space"},
        {40053, "Unable to map view of a file"},
        {40054, "Unable to Unmap View"},
        {40064, "Read %d bytes of %s - click to stop"},
        {40079, "Too large a space requiest %d bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadAppString(c.id), c.text) << c.id;
}

}  // namespace
