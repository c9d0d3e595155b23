#include "url/pattern/init.h"

#include "url/url.h"
#include "url/pattern/canonicalize.h"
#include "url/pattern/pattern_parser.h"

namespace velkora::url::pattern {
namespace {

using Processed = std::expected<std::string, Error>;

// https://urlpattern.spec.whatwg.org/#process-a-base-url-string
[[nodiscard]] std::string process_a_base_url_string(std::string_view input, InitType type) {
  if (type != InitType::Pattern) return std::string(input);
  return escape_pattern_string(input);
}

// https://urlpattern.spec.whatwg.org/#process-protocol-for-init
[[nodiscard]] Processed process_protocol_for_init(std::string_view value, InitType type) {
  // 1. Remove a single trailing ":".
  const std::string_view stripped_value = value.ends_with(':') ? value.substr(0, value.size() - 1) : value;
  if (type == InitType::Pattern) return std::string(stripped_value);
  return canonicalize_protocol(stripped_value);
}

// https://urlpattern.spec.whatwg.org/#process-username-for-init
[[nodiscard]] Processed process_username_for_init(std::string_view value, InitType type) {
  if (type == InitType::Pattern) return std::string(value);
  return canonicalize_username(value);
}

// https://urlpattern.spec.whatwg.org/#process-password-for-init
[[nodiscard]] Processed process_password_for_init(std::string_view value, InitType type) {
  if (type == InitType::Pattern) return std::string(value);
  return canonicalize_password(value);
}

// https://urlpattern.spec.whatwg.org/#process-hostname-for-init
[[nodiscard]] Processed process_hostname_for_init(std::string_view value, InitType type) {
  if (type == InitType::Pattern) return std::string(value);
  return canonicalize_hostname(value);
}

// https://urlpattern.spec.whatwg.org/#process-port-for-init
[[nodiscard]] Processed process_port_for_init(std::string_view port_value,
                                              const std::optional<std::string>& protocol_value, InitType type) {
  if (type == InitType::Pattern) return std::string(port_value);
  if (!protocol_value) return canonicalize_port(port_value);
  return canonicalize_port(port_value, *protocol_value);
}

// https://urlpattern.spec.whatwg.org/#process-pathname-for-init
[[nodiscard]] Processed process_pathname_for_init(std::string_view pathname_value,
                                                  const std::optional<std::string>& protocol_value, InitType type) {
  // 1. If type is "pattern" then return pathnameValue.
  if (type == InitType::Pattern) return std::string(pathname_value);
  // 2. A special scheme, or none given, takes the hierarchical pathname rules.
  const std::string_view protocol = protocol_value ? std::string_view(*protocol_value) : std::string_view();
  if (protocol.empty() || url::is_special_scheme(protocol)) return canonicalize_pathname(pathname_value);
  // 3. Otherwise the opaque pathname rules.
  return canonicalize_opaque_pathname(pathname_value);
}

// https://urlpattern.spec.whatwg.org/#process-search-for-init
[[nodiscard]] Processed process_search_for_init(std::string_view value, InitType type) {
  const std::string_view stripped_value = value.starts_with('?') ? value.substr(1) : value;
  if (type == InitType::Pattern) return std::string(stripped_value);
  return canonicalize_search(stripped_value);
}

// https://urlpattern.spec.whatwg.org/#process-hash-for-init
[[nodiscard]] Processed process_hash_for_init(std::string_view value, InitType type) {
  const std::string_view stripped_value = value.starts_with('#') ? value.substr(1) : value;
  if (type == InitType::Pattern) return std::string(stripped_value);
  return canonicalize_hash(stripped_value);
}

// Runs one "process ... for init" step and stores its result.
[[nodiscard]] std::expected<void, Error> store(std::optional<std::string>& target, Processed processed) {
  if (!processed) return std::unexpected(processed.error());
  target = std::move(*processed);
  return {};
}

}  // namespace

bool is_an_absolute_pathname(std::string_view input, InitType type) {
  // 1. If input is the empty string, then return false.
  if (input.empty()) return false;
  // 2. If input[0] is "/", then return true.
  if (input[0] == '/') return true;
  // 3. If type is "url", then return false.
  if (type == InitType::Url) return false;
  // 4. If input's code point length is less than 2, then return false.
  if (input.size() < 2) return false;
  // 5-6. An escaped or grouped slash at the start.
  if (input[0] == '\\' && input[1] == '/') return true;
  if (input[0] == '{' && input[1] == '/') return true;
  // 7. Return false.
  return false;
}

std::expected<Init, Error> process_init(const Init& init, InitType type, const Init& initial) {
  // 1-9. Let result hold the given protocol ... hash.
  Init result = initial;
  result.base_url.reset();

  // 10-11. Fill what the init leaves out from its base URL, component by component: a component
  // of the base URL is taken only when the init names none that is at least as specific.
  std::optional<url::Url> base_url;
  if (init.base_url) {
    // 11.1-11.2. Set baseURL to the result of parsing init["baseURL"].
    auto parsed = url::parse(*init.base_url);
    if (!parsed) return std::unexpected(Error{"Invalid base URL: \"" + *init.base_url + "\""});
    base_url = std::move(*parsed);

    // 11.3. The protocol.
    if (!init.protocol) result.protocol = process_a_base_url_string(base_url->scheme(), type);
    // 11.4. The username, for a URL to match only.
    if (type != InitType::Pattern && !init.protocol && !init.hostname && !init.port && !init.username) {
      result.username = process_a_base_url_string(base_url->username(), type);
    }
    // 11.5. The password, for a URL to match only.
    if (type != InitType::Pattern && !init.protocol && !init.hostname && !init.port && !init.username &&
        !init.password) {
      result.password = process_a_base_url_string(base_url->password(), type);
    }
    // 11.6. The hostname.
    if (!init.protocol && !init.hostname) {
      result.hostname = process_a_base_url_string(base_url->host().value_or(""), type);
    }
    // 11.7. The port.
    if (!init.protocol && !init.hostname && !init.port) {
      const auto port = base_url->port();
      result.port = port ? std::to_string(*port) : std::string();
    }
    // 11.8. The pathname.
    if (!init.protocol && !init.hostname && !init.port && !init.pathname) {
      result.pathname = process_a_base_url_string(base_url->path(), type);
    }
    // 11.9. The search.
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search) {
      result.search = process_a_base_url_string(base_url->query().value_or(""), type);
    }
    // 11.10. The hash.
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search && !init.hash) {
      result.hash = process_a_base_url_string(base_url->fragment().value_or(""), type);
    }
  }

  // 12-15. The init's own protocol, username, password and hostname.
  if (init.protocol) {
    if (auto stored = store(result.protocol, process_protocol_for_init(*init.protocol, type)); !stored) {
      return std::unexpected(stored.error());
    }
  }
  if (init.username) {
    if (auto stored = store(result.username, process_username_for_init(*init.username, type)); !stored) {
      return std::unexpected(stored.error());
    }
  }
  if (init.password) {
    if (auto stored = store(result.password, process_password_for_init(*init.password, type)); !stored) {
      return std::unexpected(stored.error());
    }
  }
  if (init.hostname) {
    if (auto stored = store(result.hostname, process_hostname_for_init(*init.hostname, type)); !stored) {
      return std::unexpected(stored.error());
    }
  }
  // 16. The port, canonicalized for the protocol found so far.
  if (init.port) {
    if (auto stored = store(result.port, process_port_for_init(*init.port, result.protocol, type)); !stored) {
      return std::unexpected(stored.error());
    }
  }
  // 17. The pathname; a relative one is resolved against a hierarchical base path.
  if (init.pathname) {
    result.pathname = init.pathname;
    if (base_url && !base_url->has_opaque_path() && !is_an_absolute_pathname(*result.pathname, type)) {
      const std::string base_url_path = process_a_base_url_string(base_url->path(), type);
      const std::size_t slash_index = base_url_path.rfind('/');
      if (slash_index != std::string::npos) {
        result.pathname = base_url_path.substr(0, slash_index + 1) + *result.pathname;
      }
    }
    if (auto stored = store(result.pathname, process_pathname_for_init(*result.pathname, result.protocol, type));
        !stored) {
      return std::unexpected(stored.error());
    }
  }
  // 18-19. The search and the hash.
  if (init.search) {
    if (auto stored = store(result.search, process_search_for_init(*init.search, type)); !stored) {
      return std::unexpected(stored.error());
    }
  }
  if (init.hash) {
    if (auto stored = store(result.hash, process_hash_for_init(*init.hash, type)); !stored) {
      return std::unexpected(stored.error());
    }
  }
  // 20. Return result.
  return result;
}

}  // namespace velkora::url::pattern
