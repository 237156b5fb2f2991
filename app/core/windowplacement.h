// WindowPlacement: the main window's stored placement, the 44-byte value
// "WindowPlacement" at the suite key itself: eleven little-endian 32-bit
// fields (length 44, flags, show command, minimised x and y, maximised x and
// y, normal rectangle left, top, right, bottom). Read and written whole
// through the settings; pure data otherwise. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct WindowPlacement {
    static constexpr std::uint32_t kSize = 44;
    static constexpr std::uint32_t kShowNormal = 1;
    static constexpr std::uint32_t kShowMinimized = 2;
    static constexpr std::uint32_t kShowMaximized = 3;

    std::uint32_t flags = 0;
    std::uint32_t showCommand = kShowNormal;
    std::int32_t minX = -1, minY = -1, maxX = -1, maxY = -1;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    std::array<std::uint8_t, kSize> ToBytes() const;
    static WindowPlacement FromBytes(const std::array<std::uint8_t, kSize>& bytes);

    // The stored placement; none when there is none or it holds no usable
    // rectangle (empty, inverted or absurdly large).
    static std::optional<WindowPlacement> Load();
    bool Save() const;
};
