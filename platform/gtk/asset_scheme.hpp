#pragma once
// The application's own pages on the web context: the app scheme, answered from the asset table.

#include <webkit2/webkit2.h>

#include "context/asset_table.hpp"

namespace tembrel::platform::gtk {

// The table must outlive the web context (the application owns both for the whole run).
void register_asset_scheme(WebKitWebContext* context, const context::AssetTable& assets);

}  // namespace tembrel::platform::gtk
