/*
 * Converts the face name between its fixed NUL-padded array and a string, and writes or reads the
 * stored record field by field in one fixed order shared by Write and Read.
 */
#include "base/logfont.h"

#include <algorithm>
#include <cstring>

std::string LogFont::GetFaceName() const {
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
    return std::string(lfFaceName.begin(), end);
}

void LogFont::SetFaceName(const std::string& name) {
    lfFaceName.fill('\0');
    // Copying at most kFaceSize - 1 bytes after the fill keeps the last byte NUL; a 40-byte name
    // keeps only its first 31.
    const std::size_t n = std::min(name.size(), kFaceSize - 1);
    std::memcpy(lfFaceName.data(), name.data(), n);
}

void LogFont::Write(CArchive& ar) const {
    for (std::int32_t v : {lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight})
        ar.WriteDword(static_cast<DWORD>(v));
    for (BYTE b : {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision,
                   lfQuality, lfPitchAndFamily})
        ar.WriteByte(b);
    // Five DWORDs, eight bytes and the full 32-byte name, padding included, make up the 60 bytes
    // of kStoredSize.
    ar.Write(lfFaceName.data(), kFaceSize);
}

void LogFont::Read(CArchive& ar) {
    for (std::int32_t* v : {&lfHeight, &lfWidth, &lfEscapement, &lfOrientation, &lfWeight})
        *v = static_cast<std::int32_t>(ar.ReadDword());
    for (BYTE* b : {&lfItalic, &lfUnderline, &lfStrikeOut, &lfCharSet, &lfOutPrecision,
                    &lfClipPrecision, &lfQuality, &lfPitchAndFamily})
        *b = ar.ReadByte();
    ar.Read(lfFaceName.data(), kFaceSize);
}
