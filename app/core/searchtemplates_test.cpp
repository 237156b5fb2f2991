/*
 * Tests the template functions in the settings fixture's folders: the exact text written, a save
 * and load round trip, where parsing stops, refused and deleted names, installed templates in the
 * program folder and the size field conversions.
 */
#include "searchtemplates.h"

#include <fstream>

#include "appsettingstest.h"
#include "host/folders.h"

using SearchTemplatesTest = AppSettingsTest;

TEST_F(SearchTemplatesTest, WritesTheDesignedLinesAndReadsThemBack) {
    SearchTemplateFields fields;
    // The "After" field goes out under the key Before, as the expected text shows.
    fields.after = "1/2/2020";
    fields.soundex = true;
    // 3000000000 does not fit an int32; it survives as text and parses back to the same unsigned
    // value.
    fields.minSize = SizeFieldText(static_cast<std::int32_t>(3000000000u));
    EXPECT_EQ(FormatSearchTemplate(fields),
              "FileName=\r\nFolderName=\r\nBefore=1/2/2020\r\nAfter=\r\nAttributes=\r\n"
              "MinSize=3000000000\r\nMaxSize=\r\nUseSoundex=T\r\nReverse=F\r\n");
    int err = 0;
    ASSERT_TRUE(SaveSearchTemplate("week", fields, err)) << err;
    SearchTemplateFields back;
    ASSERT_TRUE(LoadSearchTemplate(m_root.string(), "week", back, err));
    EXPECT_EQ(back.after, "1/2/2020");
    EXPECT_TRUE(back.soundex);
    EXPECT_EQ(static_cast<std::uint32_t>(ParseSizeField(back.minSize)), 3000000000u);
    EXPECT_EQ(ListSearchTemplates(m_root.string()), std::vector<std::string>{"week"});
}

TEST_F(SearchTemplatesTest, ReadingStopsAtAnEmptyLineAndKeysKeepTheirCase) {
    SearchTemplateFields f;
    f.attributes = "kept";
    // The first '=' splits, the lowercase key is ignored, and the empty line stops reading before
    // Attributes.
    ParseSearchTemplate("FileName=a=b\r\nfoldername=x\r\nFolderName=docs\r\n\r\nAttributes=r\r\n", f);
    EXPECT_EQ(f.fileName, "a=b");
    EXPECT_EQ(f.folderName, "docs");
    EXPECT_EQ(f.attributes, "kept");
}

TEST_F(SearchTemplatesTest, RefusesNamesAndDeletesWholeNamesOnly) {
    int err = 0;
    for (const char* bad : {"", "../x", "a/b", ".hidden"}) {
        EXPECT_FALSE(IsValidTemplateName(bad)) << bad;
        EXPECT_FALSE(SaveSearchTemplate(bad, {}, err)) << bad;
    }
    EXPECT_FALSE(IsValidTemplateName(std::string("a\0b", 3)));
    ASSERT_TRUE(SaveSearchTemplate("work", {}, err));
    ASSERT_TRUE(SaveSearchTemplate("work old", {}, err));
    // Deleting needs a whole name: there is no wor.wtp, so this fails and both work templates stay
    // until "work" itself is deleted.
    EXPECT_FALSE(DeleteSearchTemplate("wor", err));
    ASSERT_TRUE(DeleteSearchTemplate("work", err));
    EXPECT_EQ(ListSearchTemplates(m_root.string()), std::vector<std::string>{"work old"});
    // An installed template is offered and read, never deleted.
    std::ofstream(m_root / "shipped.wtp") << "FileName=*.txt\r\n";
    EXPECT_EQ(ListSearchTemplates(m_root.string()), (std::vector<std::string>{"shipped", "work old"}));
    SearchTemplateFields f;
    ASSERT_TRUE(LoadSearchTemplate(m_root.string(), "shipped", f, err));
    EXPECT_EQ(f.fileName, "*.txt");
    EXPECT_FALSE(DeleteSearchTemplate("shipped", err));
}

TEST_F(SearchTemplatesTest, SizesAreUnsigned32BitNumbers) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // Digits before any other character count, leading blanks are skipped, and large values stop
    // at the maximum.
    for (const Case& c : {Case{"", 0}, Case{"12kb", 12}, Case{"x1", 0}, Case{"4294967295", 0xFFFFFFFF},
                          Case{"99999999999", 0xFFFFFFFF}, Case{" 7", 7}})
        EXPECT_EQ(static_cast<std::uint32_t>(ParseSizeField(c.text)), c.value) << c.text;
    EXPECT_EQ(SizeFieldText(-1), "4294967295");
    EXPECT_EQ(SizeFieldText(0), "");
}
