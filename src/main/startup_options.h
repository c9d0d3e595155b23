#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/semver.h"

namespace velkora::shell {

// The lower-case name of the system the program is built for.
#ifdef _WIN32
inline constexpr std::string_view kOsName = "windows";
#else
inline constexpr std::string_view kOsName = "linux";
#endif

// True when some argument, the program's path included, is exactly "--hidden".
[[nodiscard]] bool hidden_flag(std::span<const std::string> args);

// "https://" + host + "/app?app=" + os + "&appv=" + version, joined as they are.
[[nodiscard]] std::string home_address(std::string_view host, std::string_view os, const platform::SemVer& version);

// "https://" + host + path: every address of the service.
[[nodiscard]] std::string service_address(std::string_view host, std::string_view path);

}  // namespace velkora::shell
