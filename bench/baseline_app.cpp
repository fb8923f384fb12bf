// The yardstick the application is measured against: one GTK window, a 40-pixel local page on
// top and console web views below it, and nothing else. No menus, no status-bar icon, no command
// bridge: only a bare script-message echo, so that a page can time the engine's own round trip.
//
//   tembrel_bench_baseline --console URL [--views N] [--echo REPORT_URL] [--paint-report URL]
//
// --views: how many console web views to hold, opened one after another (the last one shown,
//          like the active tab).
// --echo:  the local page times 2,000 echoes once it has loaded and posts the figures there.
// --paint-report: the local page posts there once its first frame has been drawn.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "page_clock.hpp"

namespace tembrel::bench {
namespace {

constexpr const char* LOCAL_SCHEME = "baseline";
constexpr int BAR_HEIGHT = 40;

struct Options {
  std::string console;
  int views = 1;
  std::string echo_report;   // empty: no echo run
  std::string paint_report;  // empty: no report
};

bool parse_options(int argc, char** argv, Options& out) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--console") {
      out.console = argv[i + 1];
    } else if (flag == "--views") {
      out.views = std::atoi(argv[i + 1]);
    } else if (flag == "--echo") {
      out.echo_report = argv[i + 1];
    } else if (flag == "--paint-report") {
      out.paint_report = argv[i + 1];
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !out.console.empty() && out.views >= 1;
}

// The local page: a bar and, when asked, the echo loop. The figures are taken from the page's
// own clock, as the application's tab-bar page takes them.
std::string local_page(const Options& options) {
  std::string page =
      "<!doctype html><html><head><meta charset=utf-8><style>html,body{margin:0;height:40px;"
      "overflow:hidden;background:#eef0f3}</style></head><body><div style='height:40px'></div>";
  if (!options.paint_report.empty()) {
    // As the application's bench page does: the second frame callback follows the first frame.
    page += "<script>requestAnimationFrame(() => requestAnimationFrame(() => fetch(\"" +
            options.paint_report + "\", {method: 'POST', mode: 'no-cors', body: '{}'})));</script>";
  }
  if (!options.echo_report.empty()) {
    page += std::string("<script>") + PAGE_CLOCK_SCRIPT + "</script>\n<script>\nconst REPORT = \"" +
            options.echo_report + "\";\n" + R"JS(
const echo = window.webkit.messageHandlers.echo;
window.addEventListener('load', () => {
  window.benchTimeCalls(async (i) => {
    const back = await echo.postMessage({command: 'echo', n: i});
    if (back.n !== i) throw new Error('the echo lost its value');
  }, 2000).then(echo => ({echo}), e => ({error: String(e)}))
    .then(r => fetch(REPORT, {method: 'POST', mode: 'no-cors', body: JSON.stringify(r)}));
});
</script>)JS";
  }
  return page + "</body></html>";
}

void on_local_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* page = static_cast<const std::string*>(data);
  GInputStream* stream =
      g_memory_input_stream_new_from_data(page->data(), static_cast<gssize>(page->size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(page->size()), "text/html");
  g_object_unref(stream);
}

gboolean on_echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

struct Consoles {
  std::string url;
  int wanted = 1;
  GtkStack* stack = nullptr;
  int opened = 0;
};

constexpr guint PAINT_DELAY_MS = 100;

gboolean open_console(gpointer data);

void on_console_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* consoles = static_cast<Consoles*>(data);
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_console_load), data);
  if (consoles->opened < consoles->wanted) g_timeout_add(PAINT_DELAY_MS, open_console, data);
}

gboolean open_console(gpointer data) {
  auto* consoles = static_cast<Consoles*>(data);
  GtkWidget* view = webkit_web_view_new();
  gtk_stack_add_named(consoles->stack, view, ("view-" + std::to_string(consoles->opened++)).c_str());
  gtk_widget_show(view);
  gtk_stack_set_visible_child(consoles->stack, view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_console_load), data);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), consoles->url.c_str());
  return G_SOURCE_REMOVE;
}

void on_destroy(GtkWidget*, gpointer) {
  gtk_main_quit();
}

}  // namespace
}  // namespace tembrel::bench

int main(int argc, char** argv) {
  using namespace tembrel::bench;
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s --console URL [--views N] [--echo REPORT_URL] [--paint-report URL]\n",
                 argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);

  static const std::string page = local_page(options);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, LOCAL_SCHEME, on_local_request,
                                         const_cast<std::string*>(&page), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  gtk_window_set_title(GTK_WINDOW(window), "baseline");
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), column);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(on_echo), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo", nullptr);
  GtkWidget* bar = webkit_web_view_new_with_user_content_manager(content);
  g_object_unref(content);
  gtk_widget_set_size_request(bar, -1, BAR_HEIGHT);
  gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(bar), (std::string(LOCAL_SCHEME) + "://local/bar.html").c_str());

  // One web view per console page, each its own page as a plain embedder makes them. Each further
  // one is opened once the one before has loaded and had time to paint, and then shown in its
  // place; hidden ones stay loaded, as hidden tabs do.
  static Consoles consoles{options.console, options.views, GTK_STACK(gtk_stack_new()), 0};
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(consoles.stack), TRUE, TRUE, 0);
  open_console(&consoles);
  gtk_widget_show_all(window);

  gtk_main();
  return 0;
}
