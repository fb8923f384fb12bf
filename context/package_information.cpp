#include "context/package_information.hpp"

#include "context/build_failure.hpp"

namespace tembrel::context {

PackageInformation package_information() {
  PackageInformation info;
  info.name = std::string(kProductName);
  // Parsed from a temporary copy of the text, as the configuration holds its own copy.
  const std::string version_text(kVersionText);
  auto version = parse_semantic_version(version_text);
  if (!version) context_build_failure("invalid package version \"" + version_text + "\": " + version.error());
  info.version = std::move(*version);
  info.authors = "";
  info.description = "Tembrel Lite 客户端（轻壳）";
  info.package_name = kPackageName;
  return info;
}

}  // namespace tembrel::context
