#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/gobject_ptr.h"
#include "platform/webview.h"

namespace velkora::platform::gtk {

// Decides who may ask the user for a password in `view`. A request the policy admits gets the
// engine's dialog; any other goes on without credentials, as after a dismissed dialog, so that
// a frame or a page of another site cannot borrow the view to collect what the user types.
// A proxy's request is the user's own network asking and keeps the dialog. Main thread only.
[[nodiscard]] SignalConnection judge_authentication_requests(WebKitWebView* view, AuthenticationPolicy policy);

}  // namespace velkora::platform::gtk
