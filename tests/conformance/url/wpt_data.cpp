#include "wpt_data.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace velkora::url::conformance {

std::string wpt_dir() { return VELKORA_WPT_DIR; }

std::optional<nlohmann::json> load_wpt(std::string_view relative_path) {
  const std::filesystem::path path = std::filesystem::path(wpt_dir()) / relative_path;
  std::ifstream file(path);
  if (!file) return std::nullopt;
  return nlohmann::json::parse(file);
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

void Tally::print() const {
  std::cout << file_ << ": " << passed_ << "/" << total_ << " passed";
  if (skipped_ > 0) std::cout << ", " << skipped_ << " skipped";
  std::cout << std::endl;
}

}  // namespace velkora::url::conformance
