// The DOS text option: text written in the DOS code page (850, Western
// European) converted to Windows-1252 before its words are taken, as the OEM
// to ANSI conversion does. Bytes below 0x80 stay; the box-drawing and other
// characters that Windows-1252 lacks become blanks. Pure, any thread.
#pragma once

#include <cstddef>

#include "base/types.h"

BYTE OemToAnsi(BYTE oem);
void OemToAnsiBuffer(char* data, std::size_t length);
