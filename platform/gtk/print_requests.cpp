#include "platform/gtk/print_requests.h"

namespace velkora::platform::gtk {

SignalConnection refuse_script_printing(WebKitWebView* view) {
  // Handled, with no dialog: the page's print() returns at once.
  return connect_signal<gboolean(WebKitWebView*, WebKitPrintOperation*)>(
      view, "print", [](WebKitWebView*, WebKitPrintOperation*) -> gboolean { return TRUE; });
}

}  // namespace velkora::platform::gtk
