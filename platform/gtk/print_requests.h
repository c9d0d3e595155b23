#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {

// A page's own print() opens nothing in `view`, from its top-level document or any frame,
// shown or hidden: the print dialog is modal, and a page that asks again after each cancel
// would hold the whole window. A view prints only when the program asks (Webview::print).
// Main thread only.
[[nodiscard]] SignalConnection refuse_script_printing(WebKitWebView* view);

}  // namespace velkora::platform::gtk
