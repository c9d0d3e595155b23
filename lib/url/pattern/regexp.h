#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/pattern/error.h"

struct pcre2_real_code_8;

namespace velkora::url::pattern {

// An ECMAScript regular expression with the "v" flag (and "i" when case is ignored),
// compiled once with PCRE2. Copies share the compiled code, which is never changed, so a
// Regexp may be used from several threads at once.
class Regexp {
 public:
  enum class IgnoreCase { No, Yes };

  // What RegExpBuiltinExec gives on a match: the value of each capturing group in order,
  // nullopt for a group that did not take part (undefined).
  using Captures = std::vector<std::optional<std::string>>;

  // RegExpCreate(source, flags); an invalid pattern is an error.
  [[nodiscard]] static std::expected<Regexp, Error> create(std::string_view source, IgnoreCase ignore_case);

  // RegExpBuiltinExec from index 0; nullopt when there is no match.
  [[nodiscard]] std::optional<Captures> exec(std::string_view subject) const;
  [[nodiscard]] bool test(std::string_view subject) const;

  // The name of each capturing group, "" for an unnamed one.
  [[nodiscard]] const std::vector<std::string>& capture_names() const { return *capture_names_; }

 private:
  Regexp(std::shared_ptr<const pcre2_real_code_8> code, std::shared_ptr<const std::vector<std::string>> capture_names)
      : code_(std::move(code)), capture_names_(std::move(capture_names)) {}

  std::shared_ptr<const pcre2_real_code_8> code_;
  std::shared_ptr<const std::vector<std::string>> capture_names_;
};

}  // namespace velkora::url::pattern
