// The process entry: the only place that chooses the GTK backend.
#include "platform/gtk/backend.h"
#include "src/main/app_main.h"

int main(int argc, char** argv) {
  velkora::platform::gtk::Backend backend(argc, argv);
  velkora::shell::app_main(backend);
}
