#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace velkora::platform {

// A glob pattern over labels: "*" any run of characters (none included), "?" one character,
// "[...]" one character of a class ("[a-z]", negated by a leading "!" or "^", a "]" first is
// literal), "\" takes the next character literally. Characters are code points of UTF-8 text.
// Matching is case-sensitive and covers the whole text.
class Glob {
 public:
  [[nodiscard]] static std::expected<Glob, TextError> compile(std::string_view pattern);

  [[nodiscard]] bool matches(std::string_view text) const;

  [[nodiscard]] const std::string& pattern() const { return pattern_; }

 private:
  struct Range {
    char32_t first;
    char32_t last;
  };
  struct Element {
    enum class Kind { Literal, AnyCharacter, AnyRun, Class };
    Kind kind = Kind::Literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<Range> ranges;

    [[nodiscard]] bool matches(char32_t c) const;
  };

  Glob(std::string pattern, std::vector<Element> elements)
      : pattern_(std::move(pattern)), elements_(std::move(elements)) {}

  std::string pattern_;
  std::vector<Element> elements_;
};

}  // namespace velkora::platform
