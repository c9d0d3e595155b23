#include "src/main/policies.h"

#include "platform/local_assets.h"

namespace velkora::shell {

namespace {

bool is_handed_out(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace

platform::NavigationDecision on_service_navigation(platform::AppHandle& app, const url::Url& address) {
  // The service's own host is allowed whatever its scheme.
  if (auto host = address.host(); host && *host == app.service_host()) return platform::NavigationDecision::Allow;
  // Anything else by scheme: in-page and local schemes stay, web, mail and phone links go to the system.
  const std::string& scheme = address.scheme();
  if (scheme == "data" || scheme == "blob" || scheme == "about" || scheme == platform::kLocalScheme) {
    return platform::NavigationDecision::Allow;
  }
  if (is_handed_out(scheme)) (void)app.open_url(address.href());
  return platform::NavigationDecision::Deny;
}

platform::NewWindowDecision on_new_window_request(platform::AppHandle& app, const url::Url& address,
                                                  const platform::WindowFeatures&) {
  if (is_handed_out(address.scheme())) (void)app.open_url(address.href());
  return platform::NewWindowDecision::Deny;
}

platform::AuthenticationDecision on_service_authentication(platform::AppHandle& app, const url::Url& asking) {
  // Only over https: what the user types must not cross the network in the clear.
  const auto host = asking.host();
  return asking.scheme() == "https" && host && *host == app.service_host() ? platform::AuthenticationDecision::Ask
                                                                           : platform::AuthenticationDecision::Decline;
}

platform::AuthenticationDecision on_link_authentication(const url::Url& asking, const url::Url& top_level) {
  const auto host = asking.host();
  return host && host == top_level.host() ? platform::AuthenticationDecision::Ask
                                          : platform::AuthenticationDecision::Decline;
}

}  // namespace velkora::shell
