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

}  // namespace velkora::shell
