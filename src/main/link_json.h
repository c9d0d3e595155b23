#pragma once

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/main/state.h"

namespace velkora::shell {

// Reads the "links" argument of set_links: an array of records, each an object (keys id, name,
// url, color, letter, open_in, optional shared) or an array of 6 or 7 elements in that order.
// One bad record fails the whole read. The error names the key, the command and the
// complaint, and is what the page's call is rejected with.
[[nodiscard]] std::expected<std::vector<Link>, std::string> read_links(const nlohmann::json& args);

// The list as compact JSON for the rail page: "[" records "," "]", keys in field order. An id
// beyond the page's exact integers (2^53) is written as a string of its digits.
[[nodiscard]] std::string write_links_json(const std::vector<Link>& links);

}  // namespace velkora::shell
