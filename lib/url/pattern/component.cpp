#include "url/pattern/component.h"

#include <array>

namespace velkora::url::pattern {

// https://urlpattern.spec.whatwg.org/#compile-a-component
std::expected<Component, Error> Component::compile(std::string_view input, EncodingCallback encoding_callback,
                                                   const PatternOptions& options) {
  // 1. Let part list be the result of running parse a pattern string.
  auto part_list = parse_pattern_string(input, options, encoding_callback);
  if (!part_list) return std::unexpected(part_list.error());
  // 2. Let (regular expression string, name list) be generated from the part list.
  RegularExpressionAndNameList generated = generate_regular_expression_and_name_list(*part_list, options);
  // 3-6. Flags "v", with "i" when case is ignored; an invalid expression is a TypeError.
  auto regular_expression = Regexp::create(generated.regular_expression,
                                           options.ignore_case ? Regexp::IgnoreCase::Yes : Regexp::IgnoreCase::No);
  if (!regular_expression) return std::unexpected(regular_expression.error());
  // 7. Let pattern string be the result of running generate a pattern string.
  std::string pattern_string = generate_pattern_string(*part_list, options);
  // 8-9. Has regexp groups when any part is a regexp part.
  bool has_regexp_groups = false;
  for (const Part& part : *part_list) {
    if (part.type == PartType::Regexp) has_regexp_groups = true;
  }
  // 10. Return a new component.
  return Component(std::move(pattern_string), std::move(*regular_expression), std::move(generated.name_list),
                   has_regexp_groups);
}

// https://urlpattern.spec.whatwg.org/#create-a-component-match-result
std::optional<ComponentResult> Component::exec(std::string_view input) const {
  std::optional<Regexp::Captures> captures = regular_expression_.exec(input);
  if (!captures) return std::nullopt;
  // 1-2. Let result be a new result whose input is input.
  ComponentResult result{std::string(input), {}};
  // 3-5. Pair each capture with its name from the group name list. Every group that the
  // pattern's parts make is unnamed; a named group written inside a custom regexp is not one
  // of them and is left out, so that it cannot shift the names of the groups after it.
  const std::vector<std::string>& capture_names = regular_expression_.capture_names();
  std::size_t name_index = 0;
  for (std::size_t index = 0; index < captures->size(); ++index) {
    if (index < capture_names.size() && !capture_names[index].empty()) continue;
    if (name_index >= group_name_list_.size()) break;
    result.groups.push_back(Group{group_name_list_[name_index], std::move((*captures)[index])});
    ++name_index;
  }
  // 6. Return result.
  return result;
}

bool protocol_component_matches_a_special_scheme(const Component& protocol_component) {
  // 1. Let special scheme list be all of the special schemes.
  constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp", "file", "http", "https", "ws", "wss"};
  // 2. Any one that the protocol component matches.
  for (const std::string_view scheme : kSpecialSchemes) {
    if (protocol_component.matches(scheme)) return true;
  }
  // 3. Return false.
  return false;
}

bool hostname_pattern_is_an_ipv6_address(std::string_view input) {
  // 1. Shorter than two code points: not an address.
  if (input.size() < 2) return false;
  // 2-5. "[", "{[" or "\[" at the start.
  if (input[0] == '[') return true;
  if (input[0] == '{' && input[1] == '[') return true;
  if (input[0] == '\\' && input[1] == '[') return true;
  return false;
}

}  // namespace velkora::url::pattern
