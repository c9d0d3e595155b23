#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "tally.h"
#include "url/url.h"

namespace velkora::url::conformance {

// The web-platform-tests folder beside the clone, as the build found it.
[[nodiscard]] std::string wpt_dir();

// Reads one data file of that folder; nullopt when the folder or file is absent.
[[nodiscard]] std::optional<nlohmann::json> load_wpt(std::string_view relative_path);

// A URL API getter by its JavaScript name ("href", "host", …); nullopt for an unknown name.
[[nodiscard]] std::optional<std::string> get_attribute(const Url& url, std::string_view name);

using velkora::conformance::Tally;

}  // namespace velkora::url::conformance
