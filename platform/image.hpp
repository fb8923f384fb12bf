#pragma once
#include <cstdint>
#include <span>

namespace tembrel::platform {

// Unpremultiplied 8-bit RGBA, rows top to bottom. Borrowed: the pixels live in the program's
// constant data for the whole run.
struct Image {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace tembrel::platform
