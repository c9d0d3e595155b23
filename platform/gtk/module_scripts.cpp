#include "platform/gtk/module_scripts.h"

#include <cstdint>
#include <span>

namespace velkora::embedded {
extern const std::span<const std::uint8_t> notification_script;
extern const std::span<const std::uint8_t> opener_script;
}  // namespace velkora::embedded

namespace velkora::platform::gtk {
namespace {

std::string text_of(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::vector<std::string> module_page_scripts(const Builder& builder) {
  std::vector<std::string> scripts;
  if (builder.has(Registration::Notifications)) scripts.push_back(text_of(embedded::notification_script));
  if (builder.has(Registration::Opener)) scripts.push_back(text_of(embedded::opener_script));
  return scripts;
}

}  // namespace velkora::platform::gtk
