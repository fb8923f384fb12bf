#pragma once
// Where tab web views sit in the window: under the 40-pixel tab bar, full width.

#include <algorithm>

#include "platform/geometry.hpp"

namespace tembrel::shell {

inline constexpr double TAB_BAR_HEIGHT = 40.0;
inline constexpr double MIN_CONTENT_HEIGHT = 240.0;
inline constexpr platform::LogicalSize FALLBACK_TAB_SIZE{1280.0, 780.0};
inline constexpr platform::LogicalPosition TAB_POSITION{0.0, TAB_BAR_HEIGHT};

inline platform::LogicalSize tab_size_for_window(platform::LogicalSize window) {
  return {window.width, std::max(window.height - TAB_BAR_HEIGHT, MIN_CONTENT_HEIGHT)};
}

}  // namespace tembrel::shell
