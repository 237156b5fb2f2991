/*
 * Converts between QFont and the LogFont record in both directions. The record's height becomes a
 * pixel size, its weight is clamped to 100-900, and the family bits of lfPitchAndFamily choose a
 * serif or monospace style hint; the face name passes through Windows-1252. The reverse derives
 * the height from the pixel size, or from the point size at 96 dots per inch when the font has
 * none.
 */
#include "fontmapping.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "qttext.h"

namespace {
// FF_ROMAN in the pitch-and-family byte: a serif face is wanted.
constexpr int kFamilyMask = 0xF0;
constexpr int kFamilyRoman = 0x10;
constexpr int kFamilyModern = 0x30;
constexpr int kFixedPitch = 0x01;
}  // namespace

QFont FontFromLogFont(const LogFont& record) {
    QFont font;
    QString face = FromCp1252(record.GetFaceName());
    if (!face.isEmpty()) font.setFamily(face);
    // Only the high four bits name the family: 0x12 gives 0x10, a serif face.
    int family = record.lfPitchAndFamily & kFamilyMask;
    if (family == kFamilyRoman) font.setStyleHint(QFont::Serif);
    else if (family == kFamilyModern || (record.lfPitchAndFamily & kFixedPitch))
        font.setStyleHint(QFont::Monospace);
    // Widened first: a damaged record may hold the most negative height.
    const std::int64_t pixels = std::min<std::int64_t>(std::llabs(record.lfHeight), INT_MAX);
    if (pixels > 0) font.setPixelSize(static_cast<int>(pixels));
    if (record.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(record.lfWeight, 100, 900)));
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    return font;
}

LogFont LogFontFromFont(const QFont& font) {
    LogFont record;
    int pixels = font.pixelSize();
    // A 12-point font gives 12 * 96 / 72 + 0.5 = 16.5, cut to 16 pixels; a result of zero is
    // raised to 1 below.
    if (pixels <= 0) pixels = static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    record.lfHeight = -std::max(pixels, 1);
    record.lfWeight = std::clamp<int>(static_cast<int>(font.weight()), 100, 900);
    record.lfItalic = font.italic() ? 1 : 0;
    record.lfUnderline = font.underline() ? 1 : 0;
    record.lfStrikeOut = font.strikeOut() ? 1 : 0;
    // With neither hint, lfPitchAndFamily keeps whatever LogFont starts with.
    if (font.styleHint() == QFont::Serif) record.lfPitchAndFamily = kFamilyRoman;
    else if (font.fixedPitch() || font.styleHint() == QFont::Monospace)
        record.lfPitchAndFamily = kFamilyModern | kFixedPitch;
    record.SetFaceName(ToCp1252(font.family()));
    return record;
}
