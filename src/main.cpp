// The program entry: assembles the application on the platform's builder, has the application
// context built on a short-lived thread with a large stack, builds the application from it and
// hands the main thread to the event loop for good.

#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"
#include "platform/fatal.hpp"
#include "platform/gtk/app_builder.hpp"
#include "src/lib/event_handlers.hpp"
#include "src/lib/setup.hpp"
#include "src/lib/shell_commands.hpp"
#include "src/lib/shell_state.hpp"

namespace {

using tembrel::context::AppContext;
using tembrel::context::AssetTable;

constexpr std::size_t CONTEXT_THREAD_STACK = 8 * 1024 * 1024;
constexpr const char* CONTEXT_THREAD_NAME = "app-context";  // at most 15 characters

std::string os_error_rendering(int code) {
  return "SystemError { code: " + std::to_string(code) + ", message: \"" + std::strerror(code) + "\" }";
}

struct ContextJob {
  AssetTable assets;
  std::optional<AppContext> context;
};

void* build_context_on_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), CONTEXT_THREAD_NAME);
  job->context.emplace(tembrel::context::build_app_context(std::move(job->assets)));
  return nullptr;
}

// The context is built on a thread of its own, with a stack large enough for it, while the main
// thread waits; a failure inside it aborts the whole process.
AppContext build_context(AssetTable assets) {
  ContextJob job{std::move(assets), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int failed = pthread_attr_setstacksize(&attributes, CONTEXT_THREAD_STACK);
  pthread_t thread{};
  if (!failed) failed = pthread_create(&thread, &attributes, build_context_on_thread, &job);
  pthread_attr_destroy(&attributes);
  if (failed)
    tembrel::platform::fatal("unable to create thread with 8MiB stack: " + os_error_rendering(failed));
  if (int joined = pthread_join(thread, nullptr)) {
    tembrel::platform::fatal("unable to wait for the context thread: " + os_error_rendering(joined));
  }
  return std::move(*job.context);
}

[[noreturn]] void run_application() {
  namespace shell = tembrel::shell;
  namespace gtk = tembrel::platform::gtk;

  gtk::AppBuilder builder;
  builder.plugin(gtk::Plugin{"notification"});
  shell::manage_shell_state(builder.state());
  builder.setup(shell::setup_shell);
  builder.on_menu_event(shell::handle_app_menu_event);
  builder.on_window_event(shell::handle_window_event);
  builder.invoke_handler(shell::handle_shell_command);

  AppContext context = build_context(tembrel::context::embedded_asset_table());

  auto app = std::move(builder).build(std::move(context));
  if (!app) tembrel::platform::fatal("Tembrel Lite 启动失败: " + gtk::debug_rendering(app.error()));
  gtk::run(std::move(*app));
}

}  // namespace

int main() {
  run_application();
}
