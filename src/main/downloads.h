#pragma once

#include "platform/app_handle.h"

namespace velkora::shell {

inline constexpr const char* kDownloadTitle = "Velkora \u00b7 Muat turun";

// Saves every download into the user's Downloads folder under the engine's proposed name and
// announces its end with a notification. Always allows.
bool on_download_event(platform::AppHandle& app, platform::Webview& view, platform::DownloadEvent& event);

}  // namespace velkora::shell
