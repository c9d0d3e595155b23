#include "platform/access_seam.h"

#include <algorithm>
#include <array>

#include "platform/local_assets.h"

namespace velkora::platform {
namespace {

constexpr std::array<std::string_view, 2> kRailCommands{"open_link", "rail_action"};
constexpr std::array<std::string_view, 4> kHomeCommands{"notify", "print_page", "set_links", "set_unread"};

bool is_local_page(const url::Url& page) {
  return page.scheme() == kLocalScheme && page.host() == "localhost";
}

// The origin "https://" + host, written without a port: a default port is already gone.
bool is_service_page(const url::Url& page, std::string_view service_host) {
  return page.scheme() == "https" && page.host() == service_host && !page.port().has_value();
}

bool holds(auto const& commands, std::string_view command) { return std::ranges::find(commands, command) != commands.end(); }

}  // namespace

std::expected<void, std::string> interim_access_check(std::string_view command, std::string_view view_label,
                                                      const url::Url& page_url, std::string_view service_host) {
  if (view_label == "rail" && is_local_page(page_url) && holds(kRailCommands, command)) return {};
  if (view_label == "velkora" && is_service_page(page_url, service_host) && holds(kHomeCommands, command)) return {};
  return std::unexpected("Command " + std::string(command) + " not allowed by ACL");
}

}  // namespace velkora::platform
