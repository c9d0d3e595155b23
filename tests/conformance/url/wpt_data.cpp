#include "wpt_data.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "usv_string.h"

namespace velkora::url::conformance {

std::string wpt_dir() { return VELKORA_WPT_DIR; }

std::optional<nlohmann::json> load_wpt(std::string_view relative_path) {
  const std::filesystem::path path = std::filesystem::path(wpt_dir()) / relative_path;
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(velkora::conformance::replace_lone_surrogate_escapes(text.str()));
}

std::optional<std::string> get_attribute(const Url& url, std::string_view name) {
  if (name == "href") return url.href();
  if (name == "origin") return url.origin();
  if (name == "protocol") return url.protocol();
  if (name == "username") return url.username();
  if (name == "password") return url.password();
  if (name == "host") return url.host_with_port();
  if (name == "hostname") return url.hostname();
  if (name == "port") return url.port_text();
  if (name == "pathname") return url.pathname();
  if (name == "search") return url.search();
  if (name == "hash") return url.hash();
  return std::nullopt;
}

}  // namespace velkora::url::conformance
