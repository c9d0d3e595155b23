#include "platform/gtk/authentication_requests.h"

#include <optional>
#include <utility>

namespace velkora::platform::gtk {
namespace {

using SecurityOriginPtr = Owned<WebKitSecurityOrigin, webkit_security_origin_unref>;

std::optional<url::Url> parsed(const char* text) {
  if (!text) return std::nullopt;
  auto address = url::parse(text);
  return address ? std::optional<url::Url>(std::move(*address)) : std::nullopt;
}

std::optional<url::Url> asking_origin(WebKitAuthenticationRequest* request) {
  SecurityOriginPtr origin(webkit_authentication_request_get_security_origin(request));
  if (!origin) return std::nullopt;
  GCharPtr text(webkit_security_origin_to_string(origin.get()));
  return parsed(text.get());
}

AuthenticationDecision judge(const AuthenticationPolicy& policy, WebKitWebView* view,
                             WebKitAuthenticationRequest* request) {
  if (webkit_authentication_request_is_for_proxy(request)) return AuthenticationDecision::Ask;
  if (!policy) return AuthenticationDecision::Decline;
  auto asking = asking_origin(request);
  auto top_level = parsed(webkit_web_view_get_uri(view));
  if (!asking || !top_level) return AuthenticationDecision::Decline;
  return policy(*asking, *top_level);
}

}  // namespace

SignalConnection judge_authentication_requests(WebKitWebView* view, AuthenticationPolicy policy) {
  return connect_signal<gboolean(WebKitWebView*, WebKitAuthenticationRequest*)>(
      view, "authenticate",
      [policy = std::move(policy)](WebKitWebView* view, WebKitAuthenticationRequest* request) -> gboolean {
        if (judge(policy, view, request) == AuthenticationDecision::Ask) return FALSE;  // the engine's dialog
        webkit_authentication_request_authenticate(request, nullptr);
        return TRUE;
      });
}

}  // namespace velkora::platform::gtk
