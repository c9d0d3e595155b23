#pragma once

#include <expected>
#include <optional>
#include <string>

#include "url/pattern/error.h"

namespace velkora::url::pattern {

// https://urlpattern.spec.whatwg.org/#dictdef-urlpatterninit
// An absent member is one that does not exist in the dictionary.
struct Init {
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash, base_url;

  bool operator==(const Init&) const = default;
};

// The "type" of process a URLPatternInit: a pattern to compile, or a URL to match.
enum class InitType { Pattern, Url };

// https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit
// `initial` holds the protocol ... hash arguments (its base_url is not read): null members
// stay absent unless the init or its base URL fill them.
[[nodiscard]] std::expected<Init, Error> process_init(const Init& init, InitType type, const Init& initial);

// https://urlpattern.spec.whatwg.org/#is-an-absolute-pathname
[[nodiscard]] bool is_an_absolute_pathname(std::string_view input, InitType type);

}  // namespace velkora::url::pattern
