#include "platform/gtk/asset_scheme.hpp"

#include <string>

#include "context/brotli_decode.hpp"
#include "platform/bridge/app_scheme.hpp"

namespace tembrel::platform::gtk {
namespace {

void finish(WebKitURISchemeRequest* request, std::string body, int status, const char* reason,
            std::string_view content_type) {
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer held) { delete static_cast<std::string*>(held); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_app_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const context::AssetTable*>(data);
  // Only the app's own origin holds the app's pages: under any other host they would be a copy
  // that a page could take for ours.
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!bridge::is_app_origin(uri ? uri : "")) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not the application's own origin");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  const auto key = bridge::asset_key_for_path(path ? path : "");
  const auto stored = key ? context::find_asset(assets, *key) : std::nullopt;
  auto page = stored ? context::brotli_decompress(*stored) : std::unexpected(std::string("not found"));
  if (!page) {
    finish(request, "Not Found", 404, "Not Found", "text/plain; charset=utf-8");
    return;
  }
  finish(request, std::move(*page), 200, "OK", bridge::content_type_for_key(*key));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const context::AssetTable& assets) {
  webkit_web_context_register_uri_scheme(context, std::string(bridge::APP_SCHEME).c_str(),
                                         on_app_scheme_request, const_cast<context::AssetTable*>(&assets),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  const std::string scheme(bridge::APP_SCHEME);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  // A remote page may neither go to the app's pages nor load anything from them: local schemes
  // are out of reach of other pages, and a display-isolated one shows only in its own pages.
  webkit_security_manager_register_uri_scheme_as_local(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_display_isolated(security, scheme.c_str());
}

}  // namespace tembrel::platform::gtk
