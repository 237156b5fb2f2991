// SoundexCode: the four-byte sound-alike code that the query evaluation and
// the contents pane's text matcher both compare. Byte 0 is the word's first
// character after leading underscores, case-folded (A-Z and 0xC1-0xDE raised
// by 0x20); bytes 1 to 3 are up to three digit codes (the values 1 to 6, not
// the characters), 0 where fewer were written. Two words sound alike when all
// four bytes are equal. Pure function; any thread.
#pragma once

#include <string_view>

#include "base/types.h"

// The code ends at the end of the view or at a NUL, and the digit codes at
// the first character that is not an ASCII letter, so a pointer into a longer
// text may be passed as a view running to that text's end.
void SoundexCode(std::string_view word, BYTE code[4]);

// True when both words have the same code.
bool SoundsAlike(std::string_view a, std::string_view b);
