#pragma once
#include <cstdint>
#include <span>

namespace tembrel::context {

// 512 x 512 unpremultiplied 8-bit RGBA, rows top to bottom. The pixels are made at build time
// and borrowed from the program's constant data for the whole run; nothing decodes an image.
struct DefaultWindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

DefaultWindowIcon default_window_icon();

}  // namespace tembrel::context
