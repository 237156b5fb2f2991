/*
 * Message text helpers. FillMessage copies a template and replaces each %s or %d mark with the
 * next argument. ShortenLongLines copies a text line by line and replaces the middle of each
 * overlong line with "...".
 */
#include "messagefill.h"

#include <algorithm>

std::string FillMessage(std::string_view text, std::initializer_list<MessageArg> args) {
    std::string out;
    out.reserve(text.size() + 64);
    auto next = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' at the very end cannot start a mark, so "at %" stays as it is.
        const bool mark = text[i] == '%' && i + 1 < text.size() &&
                          (text[i + 1] == 's' || text[i + 1] == 'd');
        if (!mark || next == args.end()) {
            out += text[i];
            continue;
        }
        // The argument's own type decides how it is written, not the mark's letter.
        if (const auto* s = std::get_if<std::string>(&next->value))
            out += *s;
        else
            out += std::to_string(std::get<long long>(next->value));
        ++next;
        // Skips the mark's letter. Once the arguments run out, that letter is copied as plain text
        // instead.
        ++i;
    }
    return out;
}

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string ShortenLongLines(std::string_view text, std::size_t maxLine) {
    constexpr std::string_view kGap = "...";
    // At least 5, so keep is at least 2 and both ends get room.
    if (maxLine < kGap.size() + 2) maxLine = kGap.size() + 2;
    std::string out;
    out.reserve(std::min(text.size(), std::size_t(4096)));
    std::size_t start = 0;
    // The <= lets a text that ends in '\n' emit its empty last line, so trailing newlines survive.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.size() <= maxLine) {
            out += line;
        } else {
            const std::size_t keep = maxLine - kGap.size();
            std::size_t head = keep * 2 / 3;
            // With maxLine 300, keep is 297: 198 bytes of head and 99 of tail make 300 with the
            // gap. Moving head back, or tail on, past continuation bytes only makes the line
            // shorter.
            std::size_t tail = line.size() - (keep - head);
            while (head > 0 && IsContinuationByte(line[head])) --head;
            while (tail < line.size() && IsContinuationByte(line[tail])) ++tail;
            out += line.substr(0, head);
            out += kGap;
            out += line.substr(tail);
        }
        if (end == text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}
