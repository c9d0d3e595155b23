#pragma once

#include <gtk/gtk.h>

namespace velkora::platform::gtk {

// On X11 a desktop shell matches a window to its desktop entry by the _GTK_APPLICATION_ID
// property (the one windows of the toolkit's own application class carry); WM_CLASS says the
// same. Does nothing for a window that is not realized or not on X11. Main thread only.
// Kept apart: the X11 headers define names (Status, None) that clash with ours.
void set_x11_application_id(GtkWidget* window, const char* application_id);

}  // namespace velkora::platform::gtk
