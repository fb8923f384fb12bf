#pragma once
// What the platform shows as the application's name, version and description.

#include <string>
#include <string_view>

#include "context/semantic_version.hpp"

namespace tembrel::context {

inline constexpr std::string_view kProductName = "TembrelLite";
inline constexpr std::string_view kPackageName = "tembrel-lite";
inline constexpr std::string_view kVersionText = "1.0.0";

struct PackageInformation {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

// Parses the version text; a version that does not parse is fatal (it is a constant, so this
// cannot happen in a released build).
PackageInformation package_information();

}  // namespace tembrel::context
