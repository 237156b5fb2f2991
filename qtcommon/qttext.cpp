/*
 * Converts text between Qt strings and the engine's byte strings: Windows-1252 through the
 * project's own table, file paths byte for byte, and messages by first checking whether they are
 * valid UTF-8. A strict UTF-8 decoder underlies the path, message and cutting functions. A path
 * byte it rejects becomes the lone surrogate 0xDC00 plus that byte, and ToPath turns exactly those
 * surrogates back into the byte.
 */
#include "qttext.h"

#include "base/cp1252.h"

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when the bytes there
// form none (overlong forms, surrogates and cut sequences included).
std::size_t Utf8SequenceAt(const std::string& text, std::size_t i, char32_t& cp) {
    // Widens to unsigned, so the tests below see 0x80-0xFF rather than negative chars.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    std::size_t length;
    char32_t min;
    // The lead byte chooses the length, its payload bits and the smallest code point that length
    // may carry; a continuation byte or 0xF8-0xFF as lead gives 0.
    if ((b & 0xE0) == 0xC0) {
        length = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // C0 80 decodes to 0, below 0x80, and is rejected as overlong; ED A0 80 decodes to 0xD800, a
    // surrogate, and is rejected as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool IsValidUtf8(const std::string& text) {
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = Utf8SequenceAt(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Bytes that are not UTF-8 travel as the lone surrogates U+DC80..U+DCFF, so a
// name the file system holds survives the trip through a QString unchanged.
constexpr char16_t kEscapeBase = 0xDC00;

}  // namespace

QString FromCp1252(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

std::string ToCp1252(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

// Any character that does not survive the round trip makes the two strings differ.
bool HasCharactersOutsideCp1252(const QString& text) { return FromCp1252(ToCp1252(text)) != text; }

QString FromPath(const std::string& path) {
    QString out;
    out.reserve(static_cast<qsizetype>(path.size()));
    char32_t cp;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t n = Utf8SequenceAt(path, i, cp);
        if (n == 0) {
            // Only bytes 0x80 and up can fail to decode, since ASCII always forms a sequence, so
            // escapes stay within U+DC80..U+DCFF; byte 0xFF becomes U+DCFF.
            out.append(QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(path[i]))));
            ++i;
            continue;
        }
        out.append(QString::fromUcs4(&cp, 1));
        i += n;
    }
    return out;
}

std::string ToPath(const QString& path) {
    std::string out;
    out.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        char16_t u = path[i].unicode();
        // Only U+DC80..U+DCFF turn back into single bytes; a surrogate pair is converted as one
        // piece so it is not split.
        if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            out += static_cast<char>(u - kEscapeBase);
            continue;
        }
        qsizetype n = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) n = 2;
        out += path.mid(i, n).toStdString();
        i += n - 1;
    }
    return out;
}

QString FromMessage(const std::string& text) {
    if (!IsValidUtf8(text)) return FromCp1252(text);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FirstCharacters(const std::string& text, std::size_t count) {
    if (text.size() <= count) return text;
    // Invalid UTF-8 reads as Windows-1252, one byte per character, so bytes are counted.
    if (!IsValidUtf8(text)) return text.substr(0, count);
    std::size_t end = 0;
    char32_t cp;
    // For "a", two 2-byte characters and "b" with count 3, end stops at 5; the text is valid here,
    // so the step is never 0.
    for (std::size_t n = 0; n < count && end < text.size(); ++n) end += Utf8SequenceAt(text, end, cp);
    return text.substr(0, end);
}

QString OnOneLine(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == '\t')
            c = QLatin1Char(' ');
        else if (u < 0x20 || u == 0x7F)
            c = QChar::ReplacementCharacter;
    }
    return text;
}
