#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "usv_string.h"

namespace velkora::conformance {

// Reads one file of the web-platform-tests data kept in the repository (VELKORA_WPT_DIR); a
// missing file is an error, never a reason to skip.
[[nodiscard]] inline std::expected<nlohmann::json, std::string> load_wpt(std::string_view relative_path) {
  const std::filesystem::path path = std::filesystem::path(VELKORA_WPT_DIR) / relative_path;
  std::ifstream file(path);
  if (!file) return std::unexpected("conformance data not found: " + path.string());
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogate_escapes(text.str()));
}

}  // namespace velkora::conformance
