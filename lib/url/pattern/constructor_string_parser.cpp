/*
 * Splits a URL pattern constructor string into separate component strings. It converts the input
 * to scalar values, tokenizes it leniently, and walks the tokens with a state machine.
 * component_start_ marks the token where the current component began. token_index_ moves forward
 * by token_increment_, which is 1 by default and 0 after change_state or rewind. When change_state
 * leaves a component state, it slices the input text from component_start_ up to the current token
 * into the matching Init member. It then skips the prefix tokens. rewind returns to the component
 * start, so the same text is read again under a new state. Curly-brace groups are never component
 * boundaries. A protocol compiled as a special scheme changes how the authority and the pathname
 * default are handled.
 */
#include "url/pattern/constructor_string_parser.h"

#include "url/pattern/canonicalize.h"
#include "url/pattern/component.h"
#include "url/pattern/tokenizer.h"
#include "url/pattern/unicode.h"

namespace velkora::url::pattern {
namespace {

// https://urlpattern.spec.whatwg.org/#constructor-string-parser-state
enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

// https://urlpattern.spec.whatwg.org/#constructor-string-parser
class ConstructorStringParser {
 public:
  // input_ is only a view, and make_a_component_string slices it by the tokens' indexes. It must
  // therefore be the exact string that token_list was built from, and it must outlive parse.
  ConstructorStringParser(std::string_view input, TokenList token_list)
      : input_(input), token_list_(std::move(token_list)) {}

  [[nodiscard]] std::expected<Init, Error> parse();

 private:
  // The result member that a component state fills.
  [[nodiscard]] std::optional<std::string>* result_member(State state) {
    // Init, Authority and Done return nullptr, because those states read no component of their
    // own. change_state stores nothing when leaving them.
    switch (state) {
      case State::Protocol:
        return &result_.protocol;
      case State::Username:
        return &result_.username;
      case State::Password:
        return &result_.password;
      case State::Hostname:
        return &result_.hostname;
      case State::Port:
        return &result_.port;
      case State::Pathname:
        return &result_.pathname;
      case State::Search:
        return &result_.search;
      case State::Hash:
        return &result_.hash;
      case State::Init:
      case State::Authority:
      case State::Done:
        break;
    }
    return nullptr;
  }

  void change_state(State new_state, std::size_t skip);
  void rewind();
  void rewind_and_set_state(State state);
  [[nodiscard]] const Token& get_a_safe_token(std::size_t index) const;
  [[nodiscard]] bool is_a_non_special_pattern_char(std::size_t index, std::string_view value) const;
  [[nodiscard]] bool is_a_protocol_suffix() const { return is_a_non_special_pattern_char(token_index_, ":"); }
  [[nodiscard]] bool next_is_authority_slashes() const;
  [[nodiscard]] bool is_an_identity_terminator() const { return is_a_non_special_pattern_char(token_index_, "@"); }
  [[nodiscard]] bool is_a_password_prefix() const { return is_a_non_special_pattern_char(token_index_, ":"); }
  [[nodiscard]] bool is_a_port_prefix() const { return is_a_non_special_pattern_char(token_index_, ":"); }
  [[nodiscard]] bool is_a_pathname_start() const { return is_a_non_special_pattern_char(token_index_, "/"); }
  [[nodiscard]] bool is_a_search_prefix() const;
  [[nodiscard]] bool is_a_hash_prefix() const { return is_a_non_special_pattern_char(token_index_, "#"); }
  [[nodiscard]] bool is_a_group_open() const { return token_list_[token_index_].type == TokenType::Open; }
  [[nodiscard]] bool is_a_group_close() const { return token_list_[token_index_].type == TokenType::Close; }
  [[nodiscard]] bool is_an_ipv6_open() const { return is_a_non_special_pattern_char(token_index_, "["); }
  [[nodiscard]] bool is_an_ipv6_close() const { return is_a_non_special_pattern_char(token_index_, "]"); }
  [[nodiscard]] std::string make_a_component_string() const;
  [[nodiscard]] std::expected<void, Error> compute_protocol_matches_a_special_scheme_flag();

  std::string_view input_;
  TokenList token_list_;
  Init result_;
  // Token index of the first token of the component being read. make_a_component_string and rewind
  // both depend on it.
  std::size_t component_start_ = 0;
  std::size_t token_index_ = 0;
  // Set to 0 by change_state and rewind because they place token_index_ themselves. Step 2.6 then
  // leaves the index where they put it.
  std::size_t token_increment_ = 1;
  // Counts open "{" tokens. While it is above zero, no token can end a component.
  int group_depth_ = 0;
  // Counts open "[" inside a hostname, so the ":" characters of an IPv6 literal such as "[::1]" do
  // not start a port.
  int hostname_ipv6_bracket_depth_ = 0;
  // Set only by compute_protocol_matches_a_special_scheme_flag and never cleared.
  bool protocol_matches_a_special_scheme_flag_ = false;
  State state_ = State::Init;
};

// https://urlpattern.spec.whatwg.org/#parse-a-constructor-string (steps 2-4)
std::expected<Init, Error> ConstructorStringParser::parse() {
  // 2. While parser's token index is less than parser's token list size:
  while (token_index_ < token_list_.size()) {
    // 2.1. Set parser's token increment to 1.
    token_increment_ = 1;

    // 2.2. At the end of the token list:
    if (token_list_[token_index_].type == TokenType::End) {
      // 2.2.1. No protocol terminator was found: a relative constructor string.
      if (state_ == State::Init) {
        // No ":" outside a group turned the text into a protocol, so the whole input is relative.
        // Rewind to the first token and decide by it. For "?q" the first token is a search prefix,
        // so the search starts after it. For "/a?q" the first token is "/", so the pathname starts
        // with skip 0 and keeps the "/".
        rewind();
        if (is_a_hash_prefix()) {
          change_state(State::Hash, 1);
        } else if (is_a_search_prefix()) {
          change_state(State::Search, 1);
        } else {
          change_state(State::Pathname, 0);
        }
        // The increment is 0 here, so the index stays at the new component start. The loop then
        // re-reads from that token.
        token_index_ += token_increment_;
        continue;
      }
      // 2.2.2. No "@" was found: there is no username or password.
      if (state_ == State::Authority) {
        // No "@" was found before the end, so the authority text read so far is read again, this
        // time as the hostname.
        rewind_and_set_state(State::Hostname);
        token_index_ += token_increment_;
        continue;
      }
      // 2.2.3-2.2.4.
      change_state(State::Done, 0);
      // change_state(Done) has just stored the final component, taken up to the end token.
      break;
    }

    // 2.3. Code points within "{ ... }" are never component boundaries.
    if (is_a_group_open()) {
      // The open token itself is skipped. Its increment is still 1 at this point.
      ++group_depth_;
      token_index_ += token_increment_;
      continue;
    }
    // 2.4.
    if (group_depth_ > 0) {
      // A close token lowers the depth. It then falls through to the state switch, so that a "?"
      // after it is seen as a modifier.
      if (is_a_group_close()) {
        --group_depth_;
      } else {
        token_index_ += token_increment_;
        continue;
      }
    }

    // 2.5. Switch on parser's state.
    switch (state_) {
      case State::Init:
        if (is_a_protocol_suffix()) rewind_and_set_state(State::Protocol);
        break;
      case State::Protocol:
        if (is_a_protocol_suffix()) {
          // Compiles the protocol text read so far. A compile error, such as an invalid regexp
          // group in it, ends the parse with that error.
          if (auto computed = compute_protocol_matches_a_special_scheme_flag(); !computed) {
            return std::unexpected(computed.error());
          }
          State next_state = State::Pathname;
          std::size_t skip = 1;
          // A "://" goes to the authority and skips all three tokens. A special scheme without
          // slashes, as in "https:host", also goes to the authority, skipping only the ":".
          // Otherwise the rest is a pathname, as in "data:foo" with pathname "foo".
          if (next_is_authority_slashes()) {
            next_state = State::Authority;
            skip = 3;
          } else if (protocol_matches_a_special_scheme_flag_) {
            next_state = State::Authority;
          }
          change_state(next_state, skip);
        }
        break;
      case State::Authority:
        // An "@" means the authority began with a username. A path, search or hash prefix that
        // comes first means it was only a hostname. Either way the parser rewinds and re-reads the
        // authority from its start.
        if (is_an_identity_terminator()) {
          rewind_and_set_state(State::Username);
        } else if (is_a_pathname_start() || is_a_search_prefix() || is_a_hash_prefix()) {
          rewind_and_set_state(State::Hostname);
        }
        break;
      case State::Username:
        // The first ":" ends the username. Any later ":" is part of the password, since Password
        // only looks for "@".
        if (is_a_password_prefix()) {
          change_state(State::Password, 1);
        } else if (is_an_identity_terminator()) {
          change_state(State::Hostname, 1);
        }
        break;
      case State::Password:
        if (is_an_identity_terminator()) change_state(State::Hostname, 1);
        break;
      case State::Hostname:
        // Brackets are counted only here. Once a port has started, a "[" or "]" is ordinary text.
        if (is_an_ipv6_open()) {
          ++hostname_ipv6_bracket_depth_;
        } else if (is_an_ipv6_close()) {
          --hostname_ipv6_bracket_depth_;
        } else if (is_a_port_prefix() && hostname_ipv6_bracket_depth_ == 0) {
          change_state(State::Port, 1);
        } else if (is_a_pathname_start()) {
          // Skip 0 leaves the "/" as the first character of the pathname.
          change_state(State::Pathname, 0);
        } else if (is_a_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_a_hash_prefix()) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Port:
        if (is_a_pathname_start()) {
          change_state(State::Pathname, 0);
        } else if (is_a_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_a_hash_prefix()) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Pathname:
        if (is_a_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_a_hash_prefix()) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Search:
        if (is_a_hash_prefix()) change_state(State::Hash, 1);
        break;
      case State::Hash:
        break;
      case State::Done:
        break;  // never reached: the loop ends on "done"
    }

    // 2.6. Increment parser's token index by parser's token increment.
    token_index_ += token_increment_;
  }

  // 3. A host name without a port means the default port.
  if (result_.hostname && !result_.port) result_.port = "";
  // 4. Return parser's result.
  return std::move(result_);
}

// https://urlpattern.spec.whatwg.org/#change-state
void ConstructorStringParser::change_state(State new_state, std::size_t skip) {
  // 1. Store the component that the current state has read.
  if (std::optional<std::string>* member = result_member(state_)) *member = make_a_component_string();

  // 2. Components skipped over between two given ones get their empty defaults.
  if (state_ != State::Init && new_state != State::Done) {
    // The three flags show how far the old state is in URL order. Only components lying between
    // the old and the new state get a default. Components already set are kept.
    const bool before_hostname = state_ == State::Protocol || state_ == State::Authority || state_ == State::Username ||
                                 state_ == State::Password;
    const bool before_pathname = before_hostname || state_ == State::Hostname || state_ == State::Port;
    const bool before_search = before_pathname || state_ == State::Pathname;
    // 2.1. The hostname.
    if (before_hostname &&
        (new_state == State::Port || new_state == State::Pathname || new_state == State::Search ||
         new_state == State::Hash) &&
        !result_.hostname) {
      // For "data:foo" the parser moves from Protocol straight to Pathname. The hostname becomes
      // "", and step 3 in parse then sets the port to "".
      result_.hostname = "";
    }
    // 2.2. The pathname: "/" for a special scheme.
    if (before_pathname && (new_state == State::Search || new_state == State::Hash) && !result_.pathname) {
      result_.pathname = protocol_matches_a_special_scheme_flag_ ? "/" : "";
    }
    // 2.3. The search.
    if (before_search && new_state == State::Hash && !result_.search) result_.search = "";
  }

  // 3-6.
  state_ = new_state;
  // The skip moves past the prefix tokens, for example ":" or "://". component_start_ then points
  // at the first token of the new component. The increment is zeroed so that step 2.6 does not
  // move past that token.
  token_index_ += skip;
  component_start_ = token_index_;
  token_increment_ = 0;
}

// https://urlpattern.spec.whatwg.org/#rewind
void ConstructorStringParser::rewind() {
  // Going back to component_start_ makes the next loop pass re-examine the first token of the
  // component.
  token_index_ = component_start_;
  token_increment_ = 0;
}

// https://urlpattern.spec.whatwg.org/#rewind-and-set-state
void ConstructorStringParser::rewind_and_set_state(State state) {
  rewind();
  state_ = state;
}

// https://urlpattern.spec.whatwg.org/#get-a-safe-token
const Token& ConstructorStringParser::get_a_safe_token(std::size_t index) const {
  // Past the end, the last token is returned instead of an out-of-range one. This is how lookahead
  // at token_index_ + 1 or + 2 near the end reads the end token.
  if (index < token_list_.size()) return token_list_[index];
  // The last token is always "end".
  return token_list_.back();
}

// https://urlpattern.spec.whatwg.org/#is-a-non-special-pattern-char
bool ConstructorStringParser::is_a_non_special_pattern_char(std::size_t index, std::string_view value) const {
  const Token& token = get_a_safe_token(index);
  // Both the value and the type must match. A token of another type, such as a name, a regexp or a
  // wildcard, never counts as a plain character, even when its value is equal.
  if (token.value != value) return false;
  return token.type == TokenType::Char || token.type == TokenType::EscapedChar || token.type == TokenType::InvalidChar;
}

// https://urlpattern.spec.whatwg.org/#next-is-authority-slashes
bool ConstructorStringParser::next_is_authority_slashes() const {
  // Called while token_index_ is on the protocol's ":", so these are the two tokens right after
  // it.
  return is_a_non_special_pattern_char(token_index_ + 1, "/") && is_a_non_special_pattern_char(token_index_ + 2, "/");
}

// https://urlpattern.spec.whatwg.org/#is-a-search-prefix
bool ConstructorStringParser::is_a_search_prefix() const {
  // 1. A plain "?" is a search prefix.
  if (is_a_non_special_pattern_char(token_index_, "?")) return true;
  // 2. Otherwise only a "?" token can be one.
  if (token_list_[token_index_].value != "?") return false;
  // 3-4. At the very start it is.
  if (token_index_ == 0) return true;
  // 5-6. After a group or wildcard, "?" is that group's modifier.
  const Token& previous_token = get_a_safe_token(token_index_ - 1);
  // For "/:id?" the "?" follows a Name token, so it is not a search prefix and stays in the
  // pathname.
  switch (previous_token.type) {
    case TokenType::Name:
    case TokenType::Regexp:
    case TokenType::Close:
    case TokenType::Asterisk:
      return false;
    default:
      return true;
  }
}

// https://urlpattern.spec.whatwg.org/#make-a-component-string
std::string ConstructorStringParser::make_a_component_string() const {
  // 1. Assert: parser's token index is less than parser's token list's size.
  const Token& token = token_list_[token_index_];
  // The safe token is used because change_state may have skipped component_start_ past the last
  // token.
  const Token& component_start_token = get_a_safe_token(component_start_);
  const std::size_t component_start_input_index = component_start_token.index;
  const std::size_t end_index = token.index;
  return std::string(input_.substr(component_start_input_index, end_index - component_start_input_index));
}

// https://urlpattern.spec.whatwg.org/#compute-protocol-matches-a-special-scheme-flag
std::expected<void, Error> ConstructorStringParser::compute_protocol_matches_a_special_scheme_flag() {
  // 1. Let protocol string be the result of running make a component string.
  const std::string protocol_string = make_a_component_string();
  // 2. Compile it as a protocol component.
  auto protocol_component = Component::compile(protocol_string, canonicalize_protocol, default_options());
  // This call runs on every ":" seen in the Protocol state that has not been inside a group.
  if (!protocol_component) return std::unexpected(protocol_component.error());
  // 3. Set the flag when it matches a special scheme.
  if (protocol_component_matches_a_special_scheme(*protocol_component)) protocol_matches_a_special_scheme_flag_ = true;
  return {};
}

}  // namespace

std::expected<Init, Error> parse_constructor_string(std::string_view input) {
  // The converted string is the one that gets tokenized. The token indexes therefore refer to it
  // rather than to input, and it is also what the parser slices.
  const std::string scalar_values = to_scalar_value_string(input);
  // 1. Let parser be a new constructor string parser over the input's lenient token list.
  auto token_list = tokenize(scalar_values, TokenizePolicy::Lenient);
  if (!token_list) return std::unexpected(token_list.error());
  // The parser is a temporary, so its view into scalar_values stays valid until parse returns.
  return ConstructorStringParser(scalar_values, std::move(*token_list)).parse();
}

}  // namespace velkora::url::pattern
