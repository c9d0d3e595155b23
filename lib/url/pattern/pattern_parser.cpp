#include "url/pattern/pattern_parser.h"

#include <optional>

#include "url/pattern/tokenizer.h"
#include "url/pattern/unicode.h"

namespace velkora::url::pattern {
namespace {

using OptionalToken = std::optional<Token>;

// https://urlpattern.spec.whatwg.org/#pattern-parser
class PatternParser {
 public:
  PatternParser(EncodingCallback encoding_callback, std::string segment_wildcard_regexp)
      : encoding_callback_(encoding_callback), segment_wildcard_regexp_(std::move(segment_wildcard_regexp)) {}

  [[nodiscard]] std::expected<PartList, Error> parse(std::string_view input, const PatternOptions& options);

 private:
  using Step = std::expected<void, Error>;

  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-token
  [[nodiscard]] OptionalToken try_to_consume_a_token(TokenType type) {
    // 1. Assert: parser's index is less than parser's token list size (the list ends with "end").
    const Token& next_token = token_list_[index_];
    if (next_token.type != type) return std::nullopt;
    ++index_;
    return next_token;
  }

  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-modifier-token
  [[nodiscard]] OptionalToken try_to_consume_a_modifier_token() {
    if (OptionalToken token = try_to_consume_a_token(TokenType::OtherModifier)) return token;
    return try_to_consume_a_token(TokenType::Asterisk);
  }

  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-regexp-or-wildcard-token
  [[nodiscard]] OptionalToken try_to_consume_a_regexp_or_wildcard_token(const OptionalToken& name_token) {
    OptionalToken token = try_to_consume_a_token(TokenType::Regexp);
    if (!name_token && !token) token = try_to_consume_a_token(TokenType::Asterisk);
    return token;
  }

  // https://urlpattern.spec.whatwg.org/#consume-a-required-token
  [[nodiscard]] Step consume_a_required_token(TokenType type) {
    if (!try_to_consume_a_token(type)) {
      return std::unexpected(Error{"Invalid pattern: unexpected \"" + token_list_[index_].value + "\" at position " +
                                   std::to_string(token_list_[index_].index)});
    }
    return {};
  }

  // https://urlpattern.spec.whatwg.org/#consume-text
  [[nodiscard]] std::string consume_text() {
    std::string result;
    while (true) {
      OptionalToken token = try_to_consume_a_token(TokenType::Char);
      if (!token) token = try_to_consume_a_token(TokenType::EscapedChar);
      if (!token) break;
      result += token->value;
    }
    return result;
  }

  [[nodiscard]] Step maybe_add_a_part_from_the_pending_fixed_value();
  [[nodiscard]] Step add_a_part(std::string_view prefix, const OptionalToken& name_token,
                                const OptionalToken& regexp_or_wildcard_token, std::string_view suffix,
                                const OptionalToken& modifier_token);
  [[nodiscard]] bool is_a_duplicate_name(std::string_view name) const;

  TokenList token_list_;
  EncodingCallback encoding_callback_;
  std::string segment_wildcard_regexp_;
  PartList part_list_;
  std::string pending_fixed_value_;
  std::size_t index_ = 0;
  int next_numeric_name_ = 0;
};

// https://urlpattern.spec.whatwg.org/#parse-a-pattern-string
std::expected<PartList, Error> PatternParser::parse(std::string_view input, const PatternOptions& options) {
  // 2. Set parser's token list to the result of running tokenize given input and "strict".
  auto tokens = tokenize(input, TokenizePolicy::Strict);
  if (!tokens) return std::unexpected(tokens.error());
  token_list_ = std::move(*tokens);

  // 3. While parser's index is less than parser's token list's size:
  while (index_ < token_list_.size()) {
    // 3.1-3.3. Look for <prefix char><name><regexp><modifier>.
    const OptionalToken char_token = try_to_consume_a_token(TokenType::Char);
    OptionalToken name_token = try_to_consume_a_token(TokenType::Name);
    OptionalToken regexp_or_wildcard_token = try_to_consume_a_regexp_or_wildcard_token(name_token);

    // 3.4. A matching group: add the part immediately.
    if (name_token || regexp_or_wildcard_token) {
      std::string prefix;
      if (char_token) prefix = char_token->value;
      if (!prefix.empty() && prefix != options.prefix_code_point) {
        pending_fixed_value_ += prefix;
        prefix.clear();
      }
      if (auto step = maybe_add_a_part_from_the_pending_fixed_value(); !step) return std::unexpected(step.error());
      const OptionalToken modifier_token = try_to_consume_a_modifier_token();
      if (auto step = add_a_part(prefix, name_token, regexp_or_wildcard_token, "", modifier_token); !step) {
        return std::unexpected(step.error());
      }
      continue;
    }

    // 3.5-3.7. No matching group: buffer fixed text.
    OptionalToken fixed_token = char_token;
    if (!fixed_token) fixed_token = try_to_consume_a_token(TokenType::EscapedChar);
    if (fixed_token) {
      pending_fixed_value_ += fixed_token->value;
      continue;
    }

    // 3.8-3.9. Look for <open><char prefix><name><regexp><char suffix><close><modifier>.
    if (try_to_consume_a_token(TokenType::Open)) {
      const std::string prefix = consume_text();
      name_token = try_to_consume_a_token(TokenType::Name);
      regexp_or_wildcard_token = try_to_consume_a_regexp_or_wildcard_token(name_token);
      const std::string suffix = consume_text();
      if (auto step = consume_a_required_token(TokenType::Close); !step) return std::unexpected(step.error());
      const OptionalToken modifier_token = try_to_consume_a_modifier_token();
      if (auto step = add_a_part(prefix, name_token, regexp_or_wildcard_token, suffix, modifier_token); !step) {
        return std::unexpected(step.error());
      }
      continue;
    }

    // 3.10-3.11. Only the end may follow.
    if (auto step = maybe_add_a_part_from_the_pending_fixed_value(); !step) return std::unexpected(step.error());
    if (auto step = consume_a_required_token(TokenType::End); !step) return std::unexpected(step.error());
  }
  // 4. Return parser's part list.
  return std::move(part_list_);
}

// https://urlpattern.spec.whatwg.org/#maybe-add-a-part-from-the-pending-fixed-value
PatternParser::Step PatternParser::maybe_add_a_part_from_the_pending_fixed_value() {
  // 1. If parser's pending fixed value is the empty string, then return.
  if (pending_fixed_value_.empty()) return {};
  // 2. Let encoded value be the result of running the encoding callback on the pending fixed value.
  auto encoded_value = encoding_callback_(pending_fixed_value_);
  if (!encoded_value) return std::unexpected(encoded_value.error());
  // 3. Set parser's pending fixed value to the empty string.
  pending_fixed_value_.clear();
  // 4-5. Append a fixed-text part without modifier.
  part_list_.push_back(Part{PartType::FixedText, std::move(*encoded_value), PartModifier::None, "", "", ""});
  return {};
}

// https://urlpattern.spec.whatwg.org/#add-a-part
PatternParser::Step PatternParser::add_a_part(std::string_view prefix, const OptionalToken& name_token,
                                              const OptionalToken& regexp_or_wildcard_token, std::string_view suffix,
                                              const OptionalToken& modifier_token) {
  // 1-2. Let modifier be the one the modifier token names.
  PartModifier modifier = PartModifier::None;
  if (modifier_token) {
    if (modifier_token->value == "?") {
      modifier = PartModifier::Optional;
    } else if (modifier_token->value == "*") {
      modifier = PartModifier::ZeroOrMore;
    } else if (modifier_token->value == "+") {
      modifier = PartModifier::OneOrMore;
    }
  }
  // 3. A "{foo}" grouping joins the pending fixed value.
  if (!name_token && !regexp_or_wildcard_token && modifier == PartModifier::None) {
    pending_fixed_value_ += prefix;
    return {};
  }
  // 4. Run maybe add a part from the pending fixed value.
  if (auto step = maybe_add_a_part_from_the_pending_fixed_value(); !step) return step;
  // 5. A "{foo}?" grouping is a fixed-text part with its modifier.
  if (!name_token && !regexp_or_wildcard_token) {
    if (prefix.empty()) return {};
    auto encoded_value = encoding_callback_(prefix);
    if (!encoded_value) return std::unexpected(encoded_value.error());
    part_list_.push_back(Part{PartType::FixedText, std::move(*encoded_value), modifier, "", "", ""});
    return {};
  }
  // 6-9. Convert the regexp or wildcard token into a regexp value.
  std::string regexp_value;
  if (!regexp_or_wildcard_token) {
    regexp_value = segment_wildcard_regexp_;
  } else if (regexp_or_wildcard_token->type == TokenType::Asterisk) {
    regexp_value = kFullWildcardRegexpValue;
  } else {
    regexp_value = regexp_or_wildcard_token->value;
  }
  // 10-12. Convert the regexp value into a part type.
  PartType type = PartType::Regexp;
  if (regexp_value == segment_wildcard_regexp_) {
    type = PartType::SegmentWildcard;
    regexp_value.clear();
  } else if (regexp_value == kFullWildcardRegexpValue) {
    type = PartType::FullWildcard;
    regexp_value.clear();
  }
  // 13-15. Name the part: explicitly, or with the next number.
  std::string name;
  if (name_token) {
    name = name_token->value;
  } else if (regexp_or_wildcard_token) {
    name = std::to_string(next_numeric_name_);
    ++next_numeric_name_;
  }
  // 16. A duplicate name is an error.
  if (is_a_duplicate_name(name))
    return std::unexpected(Error{"Invalid pattern: duplicate group name \"" + name + "\""});
  // 17-18. Encode the fixed text around the group.
  auto encoded_prefix = encoding_callback_(prefix);
  if (!encoded_prefix) return std::unexpected(encoded_prefix.error());
  auto encoded_suffix = encoding_callback_(suffix);
  if (!encoded_suffix) return std::unexpected(encoded_suffix.error());
  // 19-20. Append the part.
  part_list_.push_back(Part{type, std::move(regexp_value), modifier, std::move(name), std::move(*encoded_prefix),
                            std::move(*encoded_suffix)});
  return {};
}

// https://urlpattern.spec.whatwg.org/#is-a-duplicate-name
bool PatternParser::is_a_duplicate_name(std::string_view name) const {
  for (const Part& part : part_list_) {
    if (part.name == name) return true;
  }
  return false;
}

// https://urlpattern.spec.whatwg.org/#convert-a-modifier-to-a-string
[[nodiscard]] std::string_view convert_a_modifier_to_a_string(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::ZeroOrMore:
      return "*";
    case PartModifier::Optional:
      return "?";
    case PartModifier::OneOrMore:
      return "+";
    case PartModifier::None:
      break;
  }
  return "";
}

[[nodiscard]] char32_t first_code_point(std::string_view text) {
  return text.empty() ? 0 : decode_code_point(text, 0).value;
}

}  // namespace

PatternOptions default_options() { return PatternOptions{"", "", false}; }
PatternOptions hostname_options() { return PatternOptions{".", "", false}; }
PatternOptions pathname_options() { return PatternOptions{"/", "/", false}; }

std::expected<PartList, Error> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                    EncodingCallback encoding_callback) {
  // 1. Let parser be a new pattern parser with the encoding callback and segment wildcard regexp.
  PatternParser parser(encoding_callback, generate_segment_wildcard_regexp(options));
  return parser.parse(input, options);
}

// https://urlpattern.spec.whatwg.org/#generate-a-segment-wildcard-regexp
std::string generate_segment_wildcard_regexp(const PatternOptions& options) {
  return "[^" + escape_regexp_string(options.delimiter_code_point) + "]+?";
}

// https://urlpattern.spec.whatwg.org/#generate-a-regular-expression-and-name-list
RegularExpressionAndNameList generate_regular_expression_and_name_list(const PartList& part_list,
                                                                       const PatternOptions& options) {
  // 1-2.
  std::string result = "^";
  std::vector<std::string> name_list;
  // 3. For each part of part list:
  for (const Part& part : part_list) {
    const std::string_view modifier = convert_a_modifier_to_a_string(part.modifier);
    // 3.1. Fixed text: escaped, or a non-capturing group "(?:<fixed text>)<modifier>".
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        result += escape_regexp_string(part.value);
      } else {
        result += "(?:" + escape_regexp_string(part.value) + ")";
        result += modifier;
      }
      continue;
    }
    // 3.2-3.3. Collect the group's name.
    name_list.push_back(part.name);
    // 3.4-3.6. Let regexp value be the part's own or its wildcard's.
    std::string regexp_value = part.value;
    if (part.type == PartType::SegmentWildcard) {
      regexp_value = generate_segment_wildcard_regexp(options);
    } else if (part.type == PartType::FullWildcard) {
      regexp_value = kFullWildcardRegexpValue;
    }
    // 3.7. No prefix or suffix: "(<regexp value>)<modifier>" or "((?:<regexp value>)<modifier>)".
    if (part.prefix.empty() && part.suffix.empty()) {
      if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
        result += "(" + regexp_value + ")";
        result += modifier;
      } else {
        result += "((?:" + regexp_value + ")";
        result += modifier;
        result += ")";
      }
      continue;
    }
    // 3.8. Not repeating: "(?:<prefix>(<regexp value>)<suffix>)<modifier>".
    if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
      result += "(?:" + escape_regexp_string(part.prefix) + "(" + regexp_value + ")" +
                escape_regexp_string(part.suffix) + ")";
      result += modifier;
      continue;
    }
    // 3.9-3.24. Repeating with a prefix or suffix:
    // "(?:<prefix>((?:<regexp value>)(?:<suffix><prefix>(?:<regexp value>))*)<suffix>)?".
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    result += "(?:" + prefix + "((?:" + regexp_value + ")(?:" + suffix + prefix + "(?:" + regexp_value + "))*)" +
              suffix + ")";
    if (part.modifier == PartModifier::ZeroOrMore) result += "?";
  }
  // 4-5.
  result += "$";
  return {std::move(result), std::move(name_list)};
}

// https://urlpattern.spec.whatwg.org/#escape-a-regexp-string
std::string escape_regexp_string(std::string_view input) {
  std::string result;
  for (const char c : input) {
    switch (c) {
      case '.':
      case '+':
      case '*':
      case '?':
      case '^':
      case '$':
      case '{':
      case '}':
      case '(':
      case ')':
      case '[':
      case ']':
      case '|':
      case '/':
      case '\\':
        result += '\\';
        break;
      default:
        break;
    }
    result += c;
  }
  return result;
}

// https://urlpattern.spec.whatwg.org/#escape-a-pattern-string
std::string escape_pattern_string(std::string_view input) {
  std::string result;
  for (const char c : input) {
    switch (c) {
      case '+':
      case '*':
      case '?':
      case ':':
      case '{':
      case '}':
      case '(':
      case ')':
      case '\\':
        result += '\\';
        break;
      default:
        break;
    }
    result += c;
  }
  return result;
}

// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string
std::string generate_pattern_string(const PartList& part_list, const PatternOptions& options) {
  // 1. Let result be the empty string.
  std::string result;
  // 2-3. For each index of part list's indices:
  for (std::size_t index = 0; index < part_list.size(); ++index) {
    // 3.1-3.3. The part and its neighbours.
    const Part& part = part_list[index];
    const Part* previous_part = index > 0 ? &part_list[index - 1] : nullptr;
    const Part* next_part = index + 1 < part_list.size() ? &part_list[index + 1] : nullptr;
    const std::string_view modifier = convert_a_modifier_to_a_string(part.modifier);

    // 3.4. Fixed text: escaped, in braces when it has a modifier.
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        result += escape_pattern_string(part.value);
        continue;
      }
      result += "{" + escape_pattern_string(part.value) + "}";
      result += modifier;
      continue;
    }

    // 3.5. A name that starts with a digit was given automatically.
    const bool custom_name = !part.name.empty() && !is_ascii_digit(static_cast<unsigned char>(part.name[0]));

    // 3.6. Let needs grouping be true when the prefix or suffix cannot stand bare.
    bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix_code_point);

    // 3.7. A bare named segment wildcard must not run into a following name code point or number.
    if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
        part.modifier == PartModifier::None && next_part != nullptr && next_part->prefix.empty() &&
        next_part->suffix.empty()) {
      if (next_part->type == PartType::FixedText) {
        needs_grouping = is_valid_name_code_point(first_code_point(next_part->value), false);
      } else {
        needs_grouping = !next_part->name.empty() && is_ascii_digit(static_cast<unsigned char>(next_part->name[0]));
      }
    }

    // 3.8. A group right after fixed text that ends with the prefix code point needs braces.
    if (!needs_grouping && part.prefix.empty() && previous_part != nullptr &&
        previous_part->type == PartType::FixedText && !previous_part->value.empty() &&
        !options.prefix_code_point.empty() && previous_part->value.back() == options.prefix_code_point[0]) {
      needs_grouping = true;
    }

    // 3.9-3.11. Prefix, then the name.
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += ":" + part.name;

    // 3.12-3.14. The matching group itself.
    if (part.type == PartType::Regexp) {
      result += "(" + part.value + ")";
    } else if (part.type == PartType::SegmentWildcard && !custom_name) {
      result += "(" + generate_segment_wildcard_regexp(options) + ")";
    } else if (part.type == PartType::FullWildcard) {
      if (!custom_name && (previous_part == nullptr || previous_part->type == PartType::FixedText ||
                           previous_part->modifier != PartModifier::None || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(";
        result += kFullWildcardRegexpValue;
        result += ")";
      }
    }

    // 3.15. A suffix that starts with a name code point is escaped so it does not extend the name.
    if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(first_code_point(part.suffix), false)) {
      result += "\\";
    }

    // 3.16-3.18. Suffix, closing brace, modifier.
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier;
  }
  // 4. Return result.
  return result;
}

}  // namespace velkora::url::pattern
