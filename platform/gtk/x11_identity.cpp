#include "platform/gtk/x11_identity.h"

#include <gdk/gdkx.h>

namespace velkora::platform::gtk {

void set_x11_application_id(GtkWidget* window, const char* application_id) {
  GdkWindow* surface = gtk_widget_get_window(window);
  if (surface && GDK_IS_X11_WINDOW(surface)) {
    gdk_x11_window_set_utf8_property(surface, "_GTK_APPLICATION_ID", application_id);
  }
}

}  // namespace velkora::platform::gtk
