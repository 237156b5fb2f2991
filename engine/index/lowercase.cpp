/*
 * Folds each byte of a copy with LowerCaseByte, keeping its length.
 */
#include "index/lowercase.h"

std::string LowerCaseCopy(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = LowerCaseByte(c);
    return result;
}
