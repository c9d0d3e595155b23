#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace velkora::platform {

// The bridge's access check until the context's command-access table takes its place.
// Admits only the rail view on a local page for open_link and rail_action, and the home
// view on an https page of the service host (that exact host, no explicit port) for
// notify, print_page, set_links and set_unread. Everything else fails with
// "Command <command> not allowed by ACL", the command exactly as the page sent it.
// The label and the page address must be what the bridge knows natively, never page data.
[[nodiscard]] std::expected<void, std::string> interim_access_check(std::string_view command,
                                                                    std::string_view view_label,
                                                                    const url::Url& page_url,
                                                                    std::string_view service_host);

}  // namespace velkora::platform
