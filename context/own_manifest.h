#pragma once

#include <array>
#include <string_view>

#include "context/permission_manifest.h"

namespace velkora::context {

// The page commands of the program's own dispatcher, keyed by their bare names.
inline constexpr std::array<std::string_view, 6> kOwnCommands{"notify",      "open_link", "print_page",
                                                              "rail_action", "set_links", "set_unread"};

// The program's own manifest: an allow- and a deny- permission per command, no default set.
[[nodiscard]] PermissionManifest own_manifest();

}  // namespace velkora::context
