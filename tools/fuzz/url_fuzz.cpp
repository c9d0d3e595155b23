// libFuzzer entry for the URL parser: no input may crash it, and every URL it gives, directly or
// after a setter, must serialize to text that parses back to the same serialization.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "url/url.h"

namespace {

using velkora::url::Url;

void check_round_trip(const Url& url) {
  const std::string href = url.href();
  const auto again = velkora::url::parse(href);
  if (!again || again->href() != href) __builtin_trap();
}

void check_setters(const Url& url, std::string_view value) {
  bool (Url::*const setters[])(std::string_view) = {
      &Url::set_protocol, &Url::set_username, &Url::set_password, &Url::set_host, &Url::set_hostname,
      &Url::set_port,     &Url::set_pathname, &Url::set_search,   &Url::set_hash,
  };
  for (auto setter : setters) {
    Url copy = url;
    (void)(copy.*setter)(value);
    check_round_trip(copy);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto url = velkora::url::parse(input)) {
    check_round_trip(*url);
    (void)url->origin();
  }

  static const Url kBase = velkora::url::parse("https://user:pw@app.velkora.example:8443/a/b?q#f").value();
  if (const auto relative = velkora::url::parse(input, &kBase)) check_round_trip(*relative);

  check_setters(kBase, input);
  static const Url kOpaque = velkora::url::parse("sc:opaque?q#f").value();
  check_setters(kOpaque, input);
  return 0;
}
