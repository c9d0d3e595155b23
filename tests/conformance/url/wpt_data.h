#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "tally.h"
#include "url/url.h"
#include "wpt_file.h"

namespace velkora::url::conformance {

// A URL API getter by its JavaScript name ("href", "host", …); nullopt for an unknown name.
[[nodiscard]] std::optional<std::string> get_attribute(const Url& url, std::string_view name);

using velkora::conformance::load_wpt;
using velkora::conformance::Tally;

}  // namespace velkora::url::conformance
