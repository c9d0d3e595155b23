#pragma once

#include <string>
#include <string_view>

namespace velkora::shell {

// The home view's init script for the service on `host`: new-window links and window.open
// stay in the view, printing goes to the shell, the saved links and the notification feed
// are sent through the bridge.
[[nodiscard]] std::string service_page_script(std::string_view host);

// The text as a JavaScript string literal that is safe anywhere in a script or an HTML
// document: a JSON string with "<", U+2028 and U+2029 escaped as well.
[[nodiscard]] std::string script_string_literal(std::string_view text);

}  // namespace velkora::shell
