// The engine alone, as the start-up benchmark's floor: one window, a 64-px rail view and a
// main view beside it, compositing off, the engine's sandbox on, a fresh profile, nothing else. The main view's page
// may call window.webkit.messageHandlers.floor.postMessage(x) and gets null back at once:
// the engine's own round trip. SIGUSR2 opens one more view of --link, in its own web
// process like any view, over the main view's place. (Not SIGUSR1: the engine's JavaScript
// heap suspends threads with it, and a handler of ours would swallow that and hang the
// collector.)
//
//   velkora_floor --rail URL --home URL [--link URL]

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 820;
constexpr int kRailWidth = 64;

struct Floor {
  std::string rail;
  std::string home;
  std::string link;
  WebKitWebContext* context = nullptr;
  WebKitSettings* settings = nullptr;
  GtkWidget* fixed = nullptr;
  GtkWidget* shown = nullptr;
};

GtkWidget* add_view(Floor& floor, const std::string& uri, int x, int width, WebKitUserContentManager* content) {
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", floor.context, "settings",
                                            floor.settings, "user-content-manager", content, nullptr));
  gtk_widget_set_size_request(view, width, kHeight);
  gtk_fixed_put(GTK_FIXED(floor.fixed), view, x, 0);
  gtk_widget_show(view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
  return view;
}

gboolean answer_null(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* value = jsc_value_new_null(jsc_value_get_context(message));
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  return TRUE;
}

gboolean open_link(gpointer data) {
  auto* floor = static_cast<Floor*>(data);
  if (floor->link.empty()) return G_SOURCE_CONTINUE;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWidget* view = add_view(*floor, floor->link, kRailWidth, kWidth - kRailWidth, content);
  g_object_unref(content);
  if (floor->shown) gtk_widget_hide(floor->shown);
  floor->shown = view;
  return G_SOURCE_CONTINUE;
}

const char* option(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* rail = option(argc, argv, "--rail");
  const char* home = option(argc, argv, "--home");
  const char* link = option(argc, argv, "--link");
  if (!rail || !home) {
    std::fprintf(stderr, "usage: velkora_floor --rail URL --home URL [--link URL]\n");
    return 2;
  }
  Floor floor{.rail = rail, .home = home, .link = link ? link : ""};

  gchar* data = g_build_filename(g_get_user_data_dir(), "velkora-floor", nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), "velkora-floor", nullptr);
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, nullptr);
  g_free(data);
  g_free(cache);
  floor.context = webkit_web_context_new_with_website_data_manager(manager);
  // Sandboxed like the program's own web processes, so that the two compare like for like.
  webkit_web_context_set_sandbox_enabled(floor.context, TRUE);
  g_object_unref(manager);
  floor.settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(floor.settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Velkora floor");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  floor.fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), floor.fixed);

  WebKitUserContentManager* rail_content = webkit_user_content_manager_new();
  add_view(floor, floor.rail, 0, kRailWidth, rail_content);
  g_object_unref(rail_content);

  WebKitUserContentManager* home_content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(home_content, "floor", nullptr);
  g_signal_connect(home_content, "script-message-with-reply-received::floor", G_CALLBACK(answer_null), nullptr);
  floor.shown = add_view(floor, floor.home, kRailWidth, kWidth - kRailWidth, home_content);
  g_object_unref(home_content);

  g_unix_signal_add(SIGUSR2, open_link, &floor);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
