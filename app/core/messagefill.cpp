#include "messagefill.h"

std::string FillMessage(std::string_view text, std::initializer_list<MessageArg> args) {
    std::string out;
    out.reserve(text.size() + 64);
    auto next = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool mark = text[i] == '%' && i + 1 < text.size() &&
                          (text[i + 1] == 's' || text[i + 1] == 'd');
        if (!mark || next == args.end()) {
            out += text[i];
            continue;
        }
        if (const auto* s = std::get_if<std::string>(&next->value))
            out += *s;
        else
            out += std::to_string(std::get<long long>(next->value));
        ++next;
        ++i;
    }
    return out;
}
