#include "url/pattern/tokenizer.h"

#include "url/pattern/unicode.h"

namespace velkora::url::pattern {
namespace {

// https://urlpattern.spec.whatwg.org/#tokenizer
class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  [[nodiscard]] std::expected<TokenList, Error> run();

 private:
  using Step = std::expected<void, Error>;

  [[nodiscard]] Step tokenize_name();
  [[nodiscard]] Step tokenize_regexp();
  [[nodiscard]] bool at_last_code_point() const { return next_index_ == input_.size(); }

  // https://urlpattern.spec.whatwg.org/#get-the-next-code-point
  void get_next_code_point() {
    const DecodedCodePoint decoded = decode_code_point(input_, next_index_);
    code_point_ = decoded.value;
    next_index_ += decoded.length;
  }

  // https://urlpattern.spec.whatwg.org/#seek-and-get-the-next-code-point
  void seek_and_get_next_code_point(std::size_t index) {
    next_index_ = index;
    get_next_code_point();
  }

  // https://urlpattern.spec.whatwg.org/#add-a-token
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
    token_list_.push_back(Token{type, index_, std::string(input_.substr(value_position, value_length))});
    index_ = next_position;
  }

  // https://urlpattern.spec.whatwg.org/#add-a-token-with-default-length
  void add_token_with_default_length(TokenType type, std::size_t next_position, std::size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }

  // https://urlpattern.spec.whatwg.org/#add-a-token-with-default-position-and-length
  void add_token_with_default_position_and_length(TokenType type) {
    add_token_with_default_length(type, next_index_, index_);
  }

  // https://urlpattern.spec.whatwg.org/#process-a-tokenizing-error
  [[nodiscard]] Step process_tokenizing_error(std::size_t next_position, std::size_t value_position) {
    // 1. If tokenizer's policy is "strict", then throw a TypeError.
    if (policy_ == TokenizePolicy::Strict) {
      return std::unexpected(Error{"Invalid pattern syntax at position " + std::to_string(value_position) + ": \"" +
                                   std::string(input_) + "\""});
    }
    // 2-3. Lenient: keep the piece as an invalid-char token.
    add_token_with_default_length(TokenType::InvalidChar, next_position, value_position);
    return {};
  }

  std::string_view input_;
  TokenizePolicy policy_;
  TokenList token_list_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
};

// https://urlpattern.spec.whatwg.org/#tokenize
std::expected<TokenList, Error> Tokenizer::run() {
  // 4. While tokenizer's index is less than tokenizer's input's code point length:
  while (index_ < input_.size()) {
    // 4.1. Run seek and get the next code point given tokenizer and tokenizer's index.
    seek_and_get_next_code_point(index_);
    // 4.2. "*": an asterisk token.
    if (code_point_ == '*') {
      add_token_with_default_position_and_length(TokenType::Asterisk);
      continue;
    }
    // 4.3. "+" or "?": an other-modifier token.
    if (code_point_ == '+' || code_point_ == '?') {
      add_token_with_default_position_and_length(TokenType::OtherModifier);
      continue;
    }
    // 4.4. "\": an escaped-char token, or an error when nothing follows.
    if (code_point_ == '\\') {
      if (at_last_code_point()) {
        if (auto step = process_tokenizing_error(next_index_, index_); !step) return std::unexpected(step.error());
        continue;
      }
      const std::size_t escaped_index = next_index_;
      get_next_code_point();
      add_token_with_default_length(TokenType::EscapedChar, next_index_, escaped_index);
      continue;
    }
    // 4.5. "{": an open token.
    if (code_point_ == '{') {
      add_token_with_default_position_and_length(TokenType::Open);
      continue;
    }
    // 4.6. "}": a close token.
    if (code_point_ == '}') {
      add_token_with_default_position_and_length(TokenType::Close);
      continue;
    }
    // 4.7. ":": a name token.
    if (code_point_ == ':') {
      if (auto step = tokenize_name(); !step) return std::unexpected(step.error());
      continue;
    }
    // 4.8. "(": a regexp token.
    if (code_point_ == '(') {
      if (auto step = tokenize_regexp(); !step) return std::unexpected(step.error());
      continue;
    }
    // 4.9. Anything else: a char token.
    add_token_with_default_position_and_length(TokenType::Char);
  }
  // 5. Run add a token with default length given tokenizer, "end", index, and index.
  add_token_with_default_length(TokenType::End, index_, index_);
  // 6. Return tokenizer's token list.
  return std::move(token_list_);
}

// https://urlpattern.spec.whatwg.org/#tokenize (step 4.7)
Tokenizer::Step Tokenizer::tokenize_name() {
  // 1-2. Let name position and name start be tokenizer's next index.
  std::size_t name_position = next_index_;
  const std::size_t name_start = name_position;
  // 3. While name position is less than the input's code point length:
  while (name_position < input_.size()) {
    seek_and_get_next_code_point(name_position);
    const bool first_code_point = name_position == name_start;
    if (!is_valid_name_code_point(code_point_, first_code_point)) break;
    name_position = next_index_;
  }
  // 4. If name position is less than or equal to name start, this is a tokenizing error.
  if (name_position <= name_start) return process_tokenizing_error(name_start, index_);
  // 5. Run add a token with default length given tokenizer, "name", name position, and name start.
  add_token_with_default_length(TokenType::Name, name_position, name_start);
  return {};
}

// https://urlpattern.spec.whatwg.org/#tokenize (step 4.8)
Tokenizer::Step Tokenizer::tokenize_regexp() {
  // 1-4.
  int depth = 1;
  std::size_t regexp_position = next_index_;
  const std::size_t regexp_start = regexp_position;
  // 5. While regexp position is less than the input's code point length:
  while (regexp_position < input_.size()) {
    // 5.1. Run seek and get the next code point given tokenizer and regexp position.
    seek_and_get_next_code_point(regexp_position);
    // 5.2. Only ASCII may appear in a regular expression.
    if (!is_ascii(code_point_)) return process_tokenizing_error(regexp_start, index_);
    // 5.3. A regular expression may not start with "?".
    if (regexp_position == regexp_start && code_point_ == '?') return process_tokenizing_error(regexp_start, index_);
    // 5.4. "\" escapes the next code point, which must be ASCII too.
    if (code_point_ == '\\') {
      if (at_last_code_point()) return process_tokenizing_error(regexp_start, index_);
      get_next_code_point();
      if (!is_ascii(code_point_)) return process_tokenizing_error(regexp_start, index_);
      regexp_position = next_index_;
      continue;
    }
    // 5.5. ")" closes one level; the last one ends the regular expression.
    if (code_point_ == ')') {
      --depth;
      if (depth == 0) {
        regexp_position = next_index_;
        break;
      }
    } else if (code_point_ == '(') {
      // 5.6. "(" opens a level, and must start a non-capturing construct "(?".
      ++depth;
      if (at_last_code_point()) return process_tokenizing_error(regexp_start, index_);
      const std::size_t temporary_position = next_index_;
      get_next_code_point();
      if (code_point_ != '?') return process_tokenizing_error(regexp_start, index_);
      next_index_ = temporary_position;
    }
    // 5.7. Set regexp position to tokenizer's next index.
    regexp_position = next_index_;
  }
  // 7. Unbalanced parentheses are an error.
  if (depth != 0) return process_tokenizing_error(regexp_start, index_);
  // 8-9. An empty regular expression is an error.
  const std::size_t regexp_length = regexp_position - regexp_start - 1;
  if (regexp_length == 0) return process_tokenizing_error(regexp_start, index_);
  // 10. Run add a token given tokenizer, "regexp", regexp position, regexp start, and regexp length.
  add_token(TokenType::Regexp, regexp_position, regexp_start, regexp_length);
  return {};
}

}  // namespace

std::expected<TokenList, Error> tokenize(std::string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

bool is_valid_name_code_point(char32_t code_point, bool first) {
  return first ? is_identifier_start(code_point) : is_identifier_part(code_point);
}

}  // namespace velkora::url::pattern
