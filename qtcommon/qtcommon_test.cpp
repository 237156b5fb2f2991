/*
 * Unit tests for the text, date and font conversions, run under GoogleTest with a QGuiApplication
 * on the offscreen platform. They check byte-exact round trips through Windows-1252 and through
 * path escaping, that cutting a message never splits a UTF-8 character, that a formatted date
 * parses back to the same second, and that a font record survives the trip through QFont and back.
 */
#include <gtest/gtest.h>

#include <climits>

#include <QGuiApplication>

#include "datetext.h"
#include "fontmapping.h"
#include "qttext.h"

namespace {

TEST(QtText, Cp1252AndPathsKeepEveryByte) {
    // Bytes above 0x7F must come back unchanged from a round trip.
    std::string bytes = "caf\xe9 \x80 ?*";
    EXPECT_EQ(FromCp1252(bytes), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac ?*"));
    EXPECT_EQ(ToCp1252(FromCp1252(bytes)), bytes);
    // A character without a Windows-1252 form is a blank, never the '?' wildcard.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\xe4\xb8\xad" "b")), "a b");
    std::string path = "/tmp/\xff\xfe name";
    // A path holding bytes that are not UTF-8 must come back byte for byte.
    EXPECT_EQ(ToPath(FromPath(path)), path);
    EXPECT_EQ(FromMessage("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    // Text that is not valid UTF-8 is read as Windows-1252, so both spellings give the same
    // QString.
    EXPECT_EQ(FromMessage("caf\xe9"), QString::fromUtf8("caf\xc3\xa9"));
    // Tab becomes a blank, other control characters become the replacement character, and the
    // escaped byte at the end is left as it is.
    EXPECT_EQ(OnOneLine(FromPath("new\nline\r\x01\t\x7f.txt \xff")),
              QString::fromUtf16(u"new\uFFFDline\uFFFD\uFFFD \uFFFD.txt ") + FromPath("\xff"));
}

TEST(QtText, FirstCharactersNeverCutsACharacter) {
    const std::string e = "\xc3\xa9";  // one character, two bytes in UTF-8
    struct Case {
        const char* name;
        std::string text;
        std::size_t count;
        std::string first;
    };
    // Valid UTF-8 is cut after count characters, any other text after count bytes.
    const Case cases[] = {
        {"short", "abc", 5, "abc"},
        {"ASCII", "abcdef", 4, "abcd"},
        {"UTF-8 counted by characters", "a" + e + e + "b", 3, "a" + e + e},
        {"Windows-1252 counted by bytes", "a\xe9\xe9" "b", 3, "a\xe9\xe9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstCharacters(c.text, c.count), c.first) << c.name;
        // The cut must not change how FromMessage reads the part that is kept.
        EXPECT_EQ(FromMessage(FirstCharacters(c.text, c.count)), FromMessage(c.first)) << c.name;
    }
}

TEST(DateText, ShownDatesReadBackToTheSecond) {
    DATE date = OleDateFromParts(2024, 3, 1, 22, 5, 9);
    QString shown = FormatOleDate(date);
    EXPECT_TRUE(shown.contains(QLatin1String("2024"))) << shown.toStdString();
    DATE back = 0;
    ASSERT_TRUE(ParseOleDate(shown, back)) << shown.toStdString();
    EXPECT_EQ(OleDateSeconds(back), OleDateSeconds(date));
    ASSERT_TRUE(ParseOleDate(QStringLiteral("2023-12-31 10:30"), back));
    EXPECT_EQ(OleDateSeconds(back), OleDateSeconds(OleDateFromParts(2023, 12, 31, 10, 30, 0)));
    EXPECT_FALSE(ParseOleDate(QStringLiteral("not a date"), back));
    EXPECT_FALSE(ParseOleDate(QStringLiteral("  "), back));
    // A moment before the OLE epoch exercises the negative-day arithmetic.
    DATE before = OleDateFromParts(1899, 12, 29, 6, 0, 0);
    ASSERT_TRUE(ParseOleDate(FormatOleDate(before), back));
    EXPECT_EQ(OleDateSeconds(back), OleDateSeconds(before));
}

TEST(FontMapping, RecordAndFontAgree) {
    LogFont record;
    record.lfHeight = -17;
    record.lfWeight = 700;
    record.lfItalic = 1;
    record.lfPitchAndFamily = 0x12;
    record.SetFaceName("DejaVu Serif");
    QFont font = FontFromLogFont(record);
    EXPECT_EQ(font.pixelSize(), 17);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.styleHint(), QFont::Serif);
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
    LogFont back = LogFontFromFont(font);
    EXPECT_EQ(back.lfHeight, -17);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.GetFaceName(), "DejaVu Serif");
    // INT_MIN has no positive int, so the mapping widens the height before llabs and caps it at
    // INT_MAX.
    record.lfHeight = INT_MIN;  // a damaged record
    EXPECT_EQ(FontFromLogFont(record).pixelSize(), INT_MAX);
    QFont longFace;
    // A 40-character face is cut to the record's 31 bytes.
    longFace.setFamily(QString(40, QLatin1Char('x')));
    EXPECT_EQ(LogFontFromFont(longFace).GetFaceName().size(), 31u);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests never need a display, test discovery included.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
