#pragma once
#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"

namespace tembrel::context {

// The product's context, built once the way start-up builds it.
inline const AppContext& built_context() {
  static const AppContext context = build_app_context(embedded_asset_table());
  return context;
}

}  // namespace tembrel::context
