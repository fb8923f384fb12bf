#pragma once
#include "context/asset_table.hpp"

namespace tembrel::context {

// The product's asset table, formed from the constant parts the build generates from ui/:
// one entry, "/chrome.html". The program entry moves it into `build_app_context`.
AssetTable embedded_asset_table();

}  // namespace tembrel::context
