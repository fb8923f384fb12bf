#pragma once
#include <cstdint>

namespace tembrel::platform {

// Logical pixels (points): what the shell reasons in.
struct LogicalPosition {
  double x = 0.0;
  double y = 0.0;
};

struct LogicalSize {
  double width = 0.0;
  double height = 0.0;
};

// Device pixels: what a window reports as its inner size.
struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace tembrel::platform
