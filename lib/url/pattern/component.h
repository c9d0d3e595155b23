/*
 * Holds one compiled part of a URL pattern: its normalized pattern string, the regular expression
 * built from it, and one name for each group that the parts create. Component::compile is the only
 * way to build one, because the constructor is private. Once built, the object is read-only.
 * matches gives a plain yes or no. exec also pairs each group name with its capture. The two free
 * helpers answer spec questions about the protocol component and the hostname pattern.
 */
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/pattern/error.h"
#include "url/pattern/pattern_parser.h"
#include "url/pattern/regexp.h"

namespace velkora::url::pattern {

// One captured group of a component match; no value when the group did not take part.
struct Group {
  std::string name;
  // No value means the group did not take part in the match. An empty string means it matched
  // nothing.
  std::optional<std::string> value;

  bool operator==(const Group&) const = default;
};

// https://urlpattern.spec.whatwg.org/#dictdef-urlpatterncomponentresult
struct ComponentResult {
  std::string input;
  std::vector<Group> groups;  // in the order of the pattern's groups
};

// https://urlpattern.spec.whatwg.org/#component
class Component {
 public:
  // https://urlpattern.spec.whatwg.org/#compile-a-component
  [[nodiscard]] static std::expected<Component, Error> compile(std::string_view input,
                                                               EncodingCallback encoding_callback,
                                                               const PatternOptions& options);

  [[nodiscard]] const std::string& pattern_string() const { return pattern_string_; }
  [[nodiscard]] const std::vector<std::string>& group_name_list() const { return group_name_list_; }
  [[nodiscard]] bool has_regexp_groups() const { return has_regexp_groups_; }

  // Runs the expression without building a result, so it costs less than exec when only a yes or
  // no is needed.
  [[nodiscard]] bool matches(std::string_view input) const { return regular_expression_.test(input); }

  // Matches the input and, on a match, creates a component match result.
  [[nodiscard]] std::optional<ComponentResult> exec(std::string_view input) const;

 private:
  // Private, so every Component comes from compile. That keeps the pattern string, regexp and
  // names generated from the same part list.
  Component(std::string pattern_string, Regexp regular_expression, std::vector<std::string> group_name_list,
            bool has_regexp_groups)
      : pattern_string_(std::move(pattern_string)),
        regular_expression_(std::move(regular_expression)),
        group_name_list_(std::move(group_name_list)),
        has_regexp_groups_(has_regexp_groups) {}

  std::string pattern_string_;
  Regexp regular_expression_;
  // Holds names in the order of the unnamed groups in regular_expression_. exec walks both
  // together, so the two must stay in step.
  std::vector<std::string> group_name_list_;
  // Set by compile when at least one part was a custom regexp part.
  bool has_regexp_groups_ = false;
};

// https://urlpattern.spec.whatwg.org/#protocol-component-matches-a-special-scheme
[[nodiscard]] bool protocol_component_matches_a_special_scheme(const Component& protocol_component);

// https://urlpattern.spec.whatwg.org/#hostname-pattern-is-an-ipv6-address
[[nodiscard]] bool hostname_pattern_is_an_ipv6_address(std::string_view input);

}  // namespace velkora::url::pattern
