#include "src/main/service_script.h"

#include <cstdint>
#include <span>

#include "platform/json_text.h"
#include "platform/startup_thread.h"

namespace velkora::embedded {
extern const std::span<const std::uint8_t> service_script_js;
}

namespace velkora::shell {

namespace {

// The template ends by calling its function with the host: "})(SERVICE_HOST);".
constexpr std::string_view kHostCall = "})(SERVICE_HOST);";

std::string_view script_template() {
  return {reinterpret_cast<const char*>(embedded::service_script_js.data()), embedded::service_script_js.size()};
}

}  // namespace

std::string script_string_literal(std::string_view text) {
  std::string json = platform::json_string(text);
  std::string literal;
  literal.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] == '<') {
      literal += "\\u003c";
    } else if (json.compare(i, 3, "\xE2\x80\xA8") == 0) {
      literal += "\\u2028";
      i += 2;
    } else if (json.compare(i, 3, "\xE2\x80\xA9") == 0) {
      literal += "\\u2029";
      i += 2;
    } else {
      literal += json[i];
    }
  }
  return literal;
}

std::string service_page_script(std::string_view host) {
  std::string script(script_template());
  std::size_t at = script.rfind(kHostCall);
  if (at == std::string::npos) platform::fault("the service script template lacks its host argument");
  script.replace(at, kHostCall.size(), "})(" + script_string_literal(host) + ");");
  return script;
}

}  // namespace velkora::shell
