#pragma once
// Reads back 8-bit RGBA PNG files (non-interlaced, any filter), so that a test can compare the
// pixels another tool wrote with the ones compiled in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tembrel::context::testing {

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// nullopt when the file is not such a PNG.
std::optional<PngImage> read_rgba_png(const std::string& path);

}  // namespace tembrel::context::testing
