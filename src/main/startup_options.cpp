#include "src/main/startup_options.h"

#include <algorithm>

namespace velkora::shell {

bool hidden_flag(std::span<const std::string> args) {
  return std::ranges::any_of(args, [](const std::string& arg) { return arg == "--hidden"; });
}

std::string service_address(std::string_view host, std::string_view path) {
  std::string address = "https://";
  address += host;
  address += path;
  return address;
}

std::string home_address(std::string_view host, std::string_view os, const platform::SemVer& version) {
  std::string path = "/app?app=";
  path += os;
  path += "&appv=";
  path += version.to_string();
  return service_address(host, path);
}

}  // namespace velkora::shell
