#pragma once
// A page's command call as the command bridge hands it to the application's command handler,
// after the invoke key, the origin and the permissions have been checked.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace tembrel::platform {

class WebView;

// JSON arguments, or the raw bytes of a page that sent a byte payload.
using InvokeBody = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// One answer to the page: `json` is the JSON text of the resolved value, or of the rejection
// (a JSON string with the error text).
struct InvokeResponse {
  bool ok = true;
  std::string json;
};

// Answers a call exactly once; later answers are dropped.
class Responder {
 public:
  using Sink = std::function<void(InvokeResponse)>;

  Responder() = default;
  explicit Responder(Sink sink) : sink_(std::move(sink)) {}

  void resolve(const nlohmann::json& value) { send({true, value.dump()}); }
  // JSON text that the page receives as its value.
  void resolve_json_text(std::string text) { send({true, std::move(text)}); }
  void reject(std::string_view message) { send({false, nlohmann::json(std::string(message)).dump()}); }
  bool answered() const { return answered_; }

 private:
  void send(InvokeResponse response) {
    if (answered_) return;
    answered_ = true;
    if (sink_) sink_(std::move(response));
  }
  Sink sink_;
  bool answered_ = false;
};

struct InvokeRequest {
  std::string command;
  InvokeBody body;
  std::shared_ptr<WebView> webview;
  Responder responder;
};

// Returns true when it knew the command (and answered); false leaves the answer to the
// platform ("Command {} not found").
using CommandHandler = std::function<bool(InvokeRequest&)>;

}  // namespace tembrel::platform
