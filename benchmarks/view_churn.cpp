// The engine alone, opening and closing views: one window, one view at a time, each loaded
// with a small page and destroyed once it has loaded, the way the program opens and closes
// a saved link's view. Every --step views it prints how many views have come and gone and
// the anonymous memory of this process and of the engine's processes, so that what the
// engine itself keeps per view can be told from what the program keeps (soak_bench.py).
//
//   velkora_view_churn [--views N] [--step N]

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset='utf-8'><title>(0) Churn</title></head><body><h1>Churn</h1>"
    "<script>let n = 0; setInterval(() => { document.title = '(' + (++n % 150) + ') Churn'; }, 500);</script>"
    "</body></html>";

struct Churn {
  int views = 400;
  int step = 50;
  int done = 0;
  WebKitWebContext* context = nullptr;
  GtkWidget* box = nullptr;
  GtkWidget* view = nullptr;
};

// Pss_Anon plus Pss_Shmem of a process, in KiB; 0 once it is gone.
long anon_kib(const std::string& pid) {
  std::ifstream rollup("/proc/" + pid + "/smaps_rollup");
  long total = 0;
  for (std::string line; std::getline(rollup, line);) {
    if (line.starts_with("Pss_Anon:") || line.starts_with("Pss_Shmem:")) {
      total += std::atol(line.c_str() + line.find(':') + 1);
    }
  }
  return total;
}

// The same for the engine's processes, all children of this one.
long children_anon_kib() {
  const std::string self = std::to_string(getpid());
  long total = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) continue;
    // After the parenthesised command name: state, then the parent's pid.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string state;
    std::string parent;
    if (fields >> state >> parent && parent == self) total += anon_kib(entry.path().filename());
  }
  return total;
}

void report(int views) {
  std::printf("%6d  %9ld  %13ld\n", views, anon_kib("self"), children_anon_kib());
  std::fflush(stdout);
}

void open_next(Churn& churn);

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  // Destroyed from the main loop, not from inside the view's own signal.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* churn = static_cast<Churn*>(data);
        gtk_widget_destroy(churn->view);
        churn->view = nullptr;
        if (++churn->done % churn->step == 0) report(churn->done);
        if (churn->done >= churn->views) {
          gtk_main_quit();
        } else {
          open_next(*churn);
        }
        return G_SOURCE_REMOVE;
      },
      data);
}

void open_next(Churn& churn) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  churn.view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", churn.context, "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_signal_connect(churn.view, "load-changed", G_CALLBACK(on_load_changed), &churn);
  gtk_box_pack_start(GTK_BOX(churn.box), churn.view, TRUE, TRUE, 0);
  gtk_widget_show(churn.view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(churn.view), kPage, "https://churn.invalid/");
}

}  // namespace

int main(int argc, char** argv) {
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
  gtk_init(&argc, &argv);
  Churn churn;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--views") == 0) churn.views = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--step") == 0) churn.step = std::atoi(argv[i + 1]);
  }
  if (churn.views <= 0 || churn.step <= 0) {
    std::fprintf(stderr, "usage: velkora_view_churn [--views N] [--step N]\n");
    return 2;
  }
  gchar* profile = g_dir_make_tmp("velkora-churn-XXXXXX", nullptr);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", profile, "base-cache-directory", profile, nullptr);
  churn.context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  churn.box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), churn.box);
  gtk_widget_show_all(window);

  std::printf(" views  anon KiB  engine's KiB\n");
  report(0);
  open_next(churn);
  gtk_main();
  gtk_widget_destroy(window);
  g_object_unref(churn.context);
  // The profile is this run's own temporary folder.
  std::filesystem::remove_all(profile);
  g_free(profile);
  return 0;
}
