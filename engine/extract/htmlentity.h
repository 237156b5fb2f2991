// HTML character references as the word scanner meets them: recognising a
// reference after '&' and decoding the numeric ones. Named references are
// looked up in the index's entity map by the caller. Pure, any thread.
#pragma once

#include <cstddef>

#include "base/types.h"

// Longest name collected after '&' (the ';' not counted).
constexpr std::size_t kMaxEntityName = 31;

enum class EntityScan {
    kEntity,  // a reference: the name, then ';'
    kNone,    // the '&' starts no reference and is an ordinary byte
    kCut,     // the data ends before the reference could be judged
};

// Looks at the bytes after an '&' (text[0, length)). A reference is a name
// of letters and digits beginning with a letter, "#" and decimal digits, or
// "#x" and hexadecimal digits, at most kMaxEntityName bytes, ended by ';'.
// On kEntity, *nameLength is the length of the name (the ';' follows it).
EntityScan ScanEntity(const char* text, std::size_t length, std::size_t* nameLength);

// The byte of a numeric reference name ("#233", "#x41"): values up to 255
// are the byte itself, larger ones the Windows-1252 byte of that code point,
// a blank when there is none.
BYTE DecodeNumericEntity(const char* name);
