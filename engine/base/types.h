// Fixed-width integer names used by the stored formats and the engine's
// interfaces. On-disk fields are always one of these, never a bare int.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
