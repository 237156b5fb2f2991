/*
 * Converts a window placement to and from its 44-byte stored form, and reads or writes it in the
 * current user's settings. ToBytes and FromBytes pack and unpack eleven 32-bit fields through Put
 * and Get, least significant byte first. Load reads the whole value, unpacks it, refuses a
 * rectangle that is empty, inverted or beyond kMaxExtent, and hands it back in the normal show
 * state. Save packs the fields and writes them in one call.
 */
#include "windowplacement.h"

#include "registry.h"

namespace {

constexpr const char* kValue = "WindowPlacement";
// Larger than any screen arrangement: a value beyond it is damage.
constexpr std::int64_t kMaxExtent = 1 << 16;

// Writes v as field number field, byte i taking bits 8i to 8i+7: field 0 holding 44 puts 44 in
// b[0] and zeros in b[1] to b[3].
void Put(std::array<std::uint8_t, WindowPlacement::kSize>& b, int field, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[field * 4 + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Rebuilds the value from byte 3 of the field down to byte 0, shifting left by 8 each time, which
// undoes Put: the bytes 10, 0, 0, 0 give 10.
std::uint32_t Get(const std::array<std::uint8_t, WindowPlacement::kSize>& b, int field) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[field * 4 + i];
    return v;
}

}  // namespace

std::array<std::uint8_t, WindowPlacement::kSize> WindowPlacement::ToBytes() const {
    std::array<std::uint8_t, kSize> b{};
    // Signed coordinates are stored as their 32-bit patterns: -1 becomes 0xFFFFFFFF, and FromBytes
    // turns that back into -1.
    const std::uint32_t fields[11] = {kSize,
                                      flags,
                                      showCommand,
                                      std::uint32_t(minX),
                                      std::uint32_t(minY),
                                      std::uint32_t(maxX),
                                      std::uint32_t(maxY),
                                      std::uint32_t(left),
                                      std::uint32_t(top),
                                      std::uint32_t(right),
                                      std::uint32_t(bottom)};
    // Field i fills bytes 4i to 4i+3, so left, field 7, starts at byte 28.
    for (int i = 0; i < 11; ++i) Put(b, i, fields[i]);
    return b;
}

// Field 0, the length, is not read back here; the other ten fields come from their fixed places.
WindowPlacement WindowPlacement::FromBytes(const std::array<std::uint8_t, kSize>& b) {
    WindowPlacement p;
    p.flags = Get(b, 1);
    p.showCommand = Get(b, 2);
    p.minX = std::int32_t(Get(b, 3));
    p.minY = std::int32_t(Get(b, 4));
    p.maxX = std::int32_t(Get(b, 5));
    p.maxY = std::int32_t(Get(b, 6));
    p.left = std::int32_t(Get(b, 7));
    p.top = std::int32_t(Get(b, 8));
    p.right = std::int32_t(Get(b, 9));
    p.bottom = std::int32_t(Get(b, 10));
    return p;
}

std::optional<WindowPlacement> WindowPlacement::Load() {
    std::array<std::uint8_t, kSize> bytes{};
    // The value is read whole at its fixed size; the test shows that a stored value of 3 bytes
    // gives none.
    if (!RegReadBinary(RegRoot::CurrentUser, "", kValue, bytes.data(), kSize)) return std::nullopt;
    WindowPlacement p = FromBytes(bytes);
    // The differences are taken in 64 bits so that extreme stored coordinates cannot overflow:
    // right 1<<30 with left 0 gives a width of 1073741824, above kMaxExtent (65536), so the value
    // is refused.
    const std::int64_t width = std::int64_t(p.right) - p.left;
    const std::int64_t height = std::int64_t(p.bottom) - p.top;
    // Left 5 and right 5 give a width of 0, and left 50 with right 10 gives -40; both are refused.
    if (width <= 0 || height <= 0 || width > kMaxExtent || height > kMaxExtent) return std::nullopt;
    if (p.left < -kMaxExtent || p.top < -kMaxExtent || p.left > kMaxExtent || p.top > kMaxExtent)
        return std::nullopt;
    // A window closed maximised or minimised comes back in its normal place.
    p.flags = 0;
    p.showCommand = kShowNormal;
    return p;
}

// Returns what the settings write reports, so a failed write shows up as false.
bool WindowPlacement::Save() const {
    const auto bytes = ToBytes();
    return RegWriteBinary(RegRoot::CurrentUser, "", kValue, bytes.data(), kSize);
}
