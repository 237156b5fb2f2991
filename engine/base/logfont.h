// LogFont: a pane's font as the index document stores it: the 60-byte
// record of five 32-bit integers (height, width, escapement, orientation,
// weight), eight bytes (italic, underline, strike-out, character set, output
// precision, clip precision, quality, pitch and family) and a 32-byte face
// name padded with NULs. Read and written field by field through the archive.
// A plain value; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/archive.h"
#include "base/types.h"

struct LogFont {
    static constexpr std::size_t kFaceSize = 32;
    static constexpr std::size_t kStoredSize = 60;

    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    std::array<char, kFaceSize> lfFaceName{};

    // The face name up to its first NUL.
    std::string GetFaceName() const;
    // Cut to 31 bytes, so the stored name always ends in a NUL.
    void SetFaceName(const std::string& name);

    bool operator==(const LogFont&) const = default;

    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
};
