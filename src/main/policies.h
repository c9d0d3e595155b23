#pragma once

#include "platform/app_handle.h"

namespace velkora::shell {

// The home view's navigation policy: the service host stays, data/blob/about and the program's
// own pages stay, other web, mail and telephone addresses go to the default handler.
[[nodiscard]] platform::NavigationDecision on_service_navigation(platform::AppHandle& app, const url::Url& address);

// The saved-link views' new-window policy: never a window; web, mail and telephone addresses
// go to the default handler.
[[nodiscard]] platform::NewWindowDecision on_new_window_request(platform::AppHandle& app, const url::Url& address,
                                                                const platform::WindowFeatures& features);

// Who may ask for a password in the home view: the service alone, over https, not the frames
// of other sites its pages hold.
[[nodiscard]] platform::AuthenticationDecision on_service_authentication(platform::AppHandle& app,
                                                                         const url::Url& asking);

// Who may ask for a password in a saved-link view: the host the view shows at the top level
// (an intranet link keeps its sign-in), not the frames or resources of other hosts.
[[nodiscard]] platform::AuthenticationDecision on_link_authentication(const url::Url& asking,
                                                                      const url::Url& top_level);

}  // namespace velkora::shell
