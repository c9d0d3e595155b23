/*
 * Declares the parsed form of a URL pattern and the functions that move between its forms.
 * parse_pattern_string turns a pattern string into a PartList, which then becomes either a regular
 * expression with its group names or a pattern string again. A PatternOptions from one of the
 * three option functions is passed to each step, so one list should keep the same options
 * throughout. The escape helpers give text that regular expression or pattern syntax reads
 * literally.
 */
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "url/pattern/error.h"

namespace velkora::url::pattern {

// https://urlpattern.spec.whatwg.org/#part-type
enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };

// https://urlpattern.spec.whatwg.org/#part-modifier
enum class PartModifier { None, Optional, ZeroOrMore, OneOrMore };

// https://urlpattern.spec.whatwg.org/#part
struct Part {
  // Selects how value is read: literal text for FixedText, the regular expression body for Regexp.
  PartType type = PartType::FixedText;
  std::string value;
  PartModifier modifier = PartModifier::None;
  std::string name;
  // Prefix and suffix are fixed text joined to the group, so the modifier applies to them together
  // with it.
  std::string prefix;
  std::string suffix;
};

using PartList = std::vector<Part>;

// https://urlpattern.spec.whatwg.org/#options-header
// The code points are one ASCII character or empty.
struct PatternOptions {
  // The delimiter bounds what a segment wildcard may match; the prefix is the code point taken as
  // a group's prefix when it directly precedes the group.
  std::string delimiter_code_point;
  std::string prefix_code_point;
  bool ignore_case = false;
};

// https://urlpattern.spec.whatwg.org/#default-options
[[nodiscard]] PatternOptions default_options();
// https://urlpattern.spec.whatwg.org/#hostname-options
[[nodiscard]] PatternOptions hostname_options();
// https://urlpattern.spec.whatwg.org/#pathname-options
[[nodiscard]] PatternOptions pathname_options();

// https://urlpattern.spec.whatwg.org/#encoding-callback
using EncodingCallback = std::expected<std::string, Error> (*)(std::string_view input);

// https://urlpattern.spec.whatwg.org/#full-wildcard-regexp-value
inline constexpr std::string_view kFullWildcardRegexpValue = ".*";

// https://urlpattern.spec.whatwg.org/#parse-a-pattern-string
[[nodiscard]] std::expected<PartList, Error> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                                  EncodingCallback encoding_callback);

struct RegularExpressionAndNameList {
  std::string regular_expression;  // ECMAScript syntax, for the "v" flag
  std::vector<std::string> name_list;
};

// https://urlpattern.spec.whatwg.org/#generate-a-regular-expression-and-name-list
[[nodiscard]] RegularExpressionAndNameList generate_regular_expression_and_name_list(const PartList& part_list,
                                                                                     const PatternOptions& options);

// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string
[[nodiscard]] std::string generate_pattern_string(const PartList& part_list, const PatternOptions& options);

// https://urlpattern.spec.whatwg.org/#generate-a-segment-wildcard-regexp
[[nodiscard]] std::string generate_segment_wildcard_regexp(const PatternOptions& options);

// https://urlpattern.spec.whatwg.org/#escape-a-regexp-string
[[nodiscard]] std::string escape_regexp_string(std::string_view input);

// https://urlpattern.spec.whatwg.org/#escape-a-pattern-string
[[nodiscard]] std::string escape_pattern_string(std::string_view input);

}  // namespace velkora::url::pattern
