#include "platform/gtk/user_activation.h"

#include <gdk/gdkx.h>

#include <utility>

namespace velkora::platform::gtk {
namespace {

// The X server's time now: the user's action has just happened, and neither the tray protocol
// nor a handed-over launch tells its time in a way a window manager would still accept (the
// launch's own time is older than the focus the manager gave away when the window was hidden).
// Elsewhere the toolkit takes the current time.
guint32 time_now(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (surface && GDK_IS_X11_WINDOW(surface)) return gdk_x11_get_server_time(surface);
  return GDK_CURRENT_TIME;
}

}  // namespace

void UserActivation::present(GtkWindow* window) {
  if (auto startup_id = std::exchange(startup_id_, std::nullopt)) {
    // The shown window answers that launch: the window manager matches the two, and the
    // launcher's busy feedback ends.
    gtk_window_set_startup_id(window, startup_id->c_str());
  }
  gtk_window_present_with_time(window, time_now(window));
}

}  // namespace velkora::platform::gtk
