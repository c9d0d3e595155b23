#include "url/parser.h"

#include <algorithm>
#include <utility>

#include "url/code_points.h"
#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace velkora::url {

namespace {

// https://infra.spec.whatwg.org/#c0-control-or-space
bool is_c0_control_or_space(char32_t c) { return c <= 0x20; }

// https://infra.spec.whatwg.org/#ascii-tab-or-newline
bool is_ascii_tab_or_newline(char32_t c) { return c == '\t' || c == '\n' || c == '\r'; }

bool equals_ascii_case_insensitive(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return ascii_lowercase(static_cast<unsigned char>(x)) == ascii_lowercase(static_cast<unsigned char>(y));
  });
}

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot_segment(std::string_view s) { return s == "." || equals_ascii_case_insensitive(s, "%2e"); }

// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot_segment(std::string_view s) {
  return s == ".." || equals_ascii_case_insensitive(s, ".%2e") || equals_ascii_case_insensitive(s, "%2e.") ||
         equals_ascii_case_insensitive(s, "%2e%2e");
}

std::size_t code_point_length(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::ranges::count_if(utf8, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// Steps 1-3 of the basic URL parser: trimming (only for a fresh URL) and tab/newline removal.
std::u32string preprocess(std::u32string input, bool trim_c0_control_or_space) {
  if (trim_c0_control_or_space) {
    const auto first = std::ranges::find_if_not(input, is_c0_control_or_space);
    const auto last = std::find_if_not(input.rbegin(), input.rend(), is_c0_control_or_space).base();
    input = first < last ? std::u32string(first, last) : std::u32string();
  }
  std::erase_if(input, is_ascii_tab_or_newline);
  return input;
}

}  // namespace

Parser::Parser(std::u32string input, const Url* base, Url& url, std::optional<State> state_override)
    : input_(preprocess(std::move(input), !state_override.has_value())),
      base_(base),
      url_(url),
      state_override_(state_override),
      state_(state_override.value_or(State::SchemeStart)) {}

// https://url.spec.whatwg.org/#concept-basic-url-parser
std::expected<void, ParseError> Parser::run() {
  const auto size = static_cast<std::ptrdiff_t>(input_.size());
  // 9. Keep running the state machine; after each run, stop at the EOF code point or move on by one.
  while (true) {
    const char32_t c = pointer_ >= 0 && pointer_ < size ? input_[static_cast<std::size_t>(pointer_)] : kEof;
    Step step = Step::Continue;
    switch (state_) {
      case State::SchemeStart:
        step = scheme_start(c);
        break;
      case State::Scheme:
        step = scheme(c);
        break;
      case State::NoScheme:
        step = no_scheme(c);
        break;
      case State::SpecialRelativeOrAuthority:
        step = special_relative_or_authority(c);
        break;
      case State::PathOrAuthority:
        step = path_or_authority(c);
        break;
      case State::Relative:
        step = relative(c);
        break;
      case State::RelativeSlash:
        step = relative_slash(c);
        break;
      case State::SpecialAuthoritySlashes:
        step = special_authority_slashes(c);
        break;
      case State::SpecialAuthorityIgnoreSlashes:
        step = special_authority_ignore_slashes(c);
        break;
      case State::Authority:
        step = authority(c);
        break;
      case State::Host:
      case State::Hostname:
        step = host(c);
        break;
      case State::Port:
        step = port(c);
        break;
      case State::File:
        step = file(c);
        break;
      case State::FileSlash:
        step = file_slash(c);
        break;
      case State::FileHost:
        step = file_host(c);
        break;
      case State::PathStart:
        step = path_start(c);
        break;
      case State::Path:
        step = path(c);
        break;
      case State::OpaquePath:
        step = opaque_path(c);
        break;
      case State::Query:
        step = query(c);
        break;
      case State::Fragment:
        step = fragment(c);
        break;
    }
    switch (step) {
      case Step::Failure:
        return std::unexpected(ParseError::Failure);
      case Step::Return:
        return {};
      case Step::StartOver:
        pointer_ = 0;
        continue;
      case Step::Continue:
        break;
    }
    if (pointer_ >= size) break;
    ++pointer_;
  }
  // 10. Return url.
  return {};
}

bool Parser::remaining_starts_with(std::u32string_view prefix) const {
  const auto start = static_cast<std::size_t>(pointer_ + 1);
  return start <= input_.size() && std::u32string_view(input_).substr(start).starts_with(prefix);
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter (the input from the pointer on)
bool Parser::rest_starts_with_windows_drive_letter() const {
  const std::u32string_view rest = std::u32string_view(input_).substr(static_cast<std::size_t>(pointer_));
  // 1. Its length is greater than or equal to 2.
  if (rest.size() < 2) return false;
  // 2. Its first two code points are a Windows drive letter.
  if (!is_ascii_alpha(rest[0]) || (rest[1] != ':' && rest[1] != '|')) return false;
  // 3. Its length is 2, or its third code point is U+002F (/), U+005C (\), U+003F (?), or U+0023 (#).
  return rest.size() == 2 || rest[2] == '/' || rest[2] == '\\' || rest[2] == '?' || rest[2] == '#';
}

Url::PathList& Parser::path_list() {
  if (!std::holds_alternative<Url::PathList>(url_.path_)) url_.path_ = Url::PathList{};
  return std::get<Url::PathList>(url_.path_);
}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void Parser::shorten_path() {
  // 1.-2. Assert: url does not have an opaque path. Let path be url's path.
  Url::PathList& path = path_list();
  // 3. A lone normalized Windows drive letter of a file URL stays.
  if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
  // 4. Remove path's last item, if any.
  if (!path.empty()) path.pop_back();
}

void Parser::copy_base_authority() {
  url_.username_ = base_->username_;
  url_.password_ = base_->password_;
  url_.host_ = base_->host_;
  url_.port_ = base_->port_;
}

// https://url.spec.whatwg.org/#scheme-start-state
Parser::Step Parser::scheme_start(char32_t c) {
  // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and set state to scheme state.
  if (is_ascii_alpha(c)) {
    buffer_.push_back(static_cast<char>(ascii_lowercase(c)));
    state_ = State::Scheme;
    return Step::Continue;
  }
  // 2. Otherwise, if state override is not given, set state to no scheme state and decrease pointer by 1.
  if (!state_override_) {
    state_ = State::NoScheme;
    --pointer_;
    return Step::Continue;
  }
  // 3. Otherwise, return failure.
  return Step::Failure;
}

// https://url.spec.whatwg.org/#scheme-state
Parser::Step Parser::scheme(char32_t c) {
  // 1. If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or U+002E (.), append c, lowercased, to buffer.
  if (is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.') {
    buffer_.push_back(static_cast<char>(ascii_lowercase(c)));
    return Step::Continue;
  }
  // 2. Otherwise, if c is U+003A (:), then:
  if (c == ':') {
    // 2.1. If state override is given, the new scheme must fit the URL.
    if (state_override_) {
      if (url_.is_special() != is_special_scheme(buffer_)) return Step::Return;
      if ((url_.includes_credentials() || url_.port_) && buffer_ == "file") return Step::Return;
      if (url_.scheme_ == "file" && url_.host_ && is_empty_host(*url_.host_)) return Step::Return;
    }
    // 2.2. Set url's scheme to buffer.
    url_.scheme_ = buffer_;
    // 2.3. If state override is given, drop a port that is now the default one, and return.
    if (state_override_) {
      if (url_.port_ && url_.port_ == default_port(url_.scheme_)) url_.port_.reset();
      return Step::Return;
    }
    // 2.4. Set buffer to the empty string.
    buffer_.clear();
    if (url_.scheme_ == "file") {
      // 2.5. A file URL goes to the file state.
      state_ = State::File;
    } else if (url_.is_special() && base_ && base_->scheme_ == url_.scheme_) {
      // 2.6. A special URL with a base of the same scheme may be relative.
      state_ = State::SpecialRelativeOrAuthority;
    } else if (url_.is_special()) {
      // 2.7. Otherwise, if url is special, set state to special authority slashes state.
      state_ = State::SpecialAuthoritySlashes;
    } else if (remaining_starts_with(U"/")) {
      // 2.8. Otherwise, if remaining starts with an U+002F (/), set state to path or authority state.
      state_ = State::PathOrAuthority;
      ++pointer_;
    } else {
      // 2.9. Otherwise, set url's path to the empty string and set state to opaque path state.
      url_.path_ = std::string();
      state_ = State::OpaquePath;
    }
    return Step::Continue;
  }
  // 3. Otherwise, if state override is not given, start over in the no scheme state.
  if (!state_override_) {
    buffer_.clear();
    state_ = State::NoScheme;
    return Step::StartOver;
  }
  // 4. Otherwise, return failure.
  return Step::Failure;
}

// https://url.spec.whatwg.org/#no-scheme-state
Parser::Step Parser::no_scheme(char32_t c) {
  // 1. Without a base, or with an opaque-path base and no fragment to come, return failure.
  if (!base_ || (base_->has_opaque_path() && c != '#')) return Step::Failure;
  // 2. With an opaque-path base and c is U+0023 (#), take the base and start a fragment.
  if (base_->has_opaque_path() && c == '#') {
    url_.scheme_ = base_->scheme_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    url_.fragment_ = std::string();
    state_ = State::Fragment;
    return Step::Continue;
  }
  // 3.-4. Otherwise, go to the relative state or, for a file base, the file state.
  state_ = base_->scheme_ != "file" ? State::Relative : State::File;
  --pointer_;
  return Step::Continue;
}

// https://url.spec.whatwg.org/#special-relative-or-authority-state
Parser::Step Parser::special_relative_or_authority(char32_t c) {
  // 1. If c is U+002F (/) and remaining starts with U+002F (/), go to special authority ignore slashes.
  if (c == '/' && remaining_starts_with(U"/")) {
    state_ = State::SpecialAuthorityIgnoreSlashes;
    ++pointer_;
    return Step::Continue;
  }
  // 2. Otherwise, set state to relative state and decrease pointer by 1.
  state_ = State::Relative;
  --pointer_;
  return Step::Continue;
}

// https://url.spec.whatwg.org/#path-or-authority-state
Parser::Step Parser::path_or_authority(char32_t c) {
  // 1. If c is U+002F (/), then set state to authority state.
  if (c == '/') {
    state_ = State::Authority;
    return Step::Continue;
  }
  // 2. Otherwise, set state to path state, and decrease pointer by 1.
  state_ = State::Path;
  --pointer_;
  return Step::Continue;
}

// https://url.spec.whatwg.org/#relative-state
Parser::Step Parser::relative(char32_t c) {
  // 1.-2. Assert: base's scheme is not "file". Set url's scheme to base's scheme.
  url_.scheme_ = base_->scheme_;
  // 3.-4. A slash (or, when special, a backslash) goes to the relative slash state.
  if (c == '/' || (url_.is_special() && c == '\\')) {
    state_ = State::RelativeSlash;
    return Step::Continue;
  }
  // 5.1. Otherwise take the base's authority, path and query.
  copy_base_authority();
  url_.path_ = base_->path_;
  url_.query_ = base_->query_;
  if (c == '?') {
    // 5.2. If c is U+003F (?), then set url's query to the empty string, and state to query state.
    url_.query_ = std::string();
    state_ = State::Query;
  } else if (c == '#') {
    // 5.3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and state to fragment state.
    url_.fragment_ = std::string();
    state_ = State::Fragment;
  } else if (c != kEof) {
    // 5.4. Otherwise, if c is not the EOF code point: drop the query, shorten the path, go to the path state.
    url_.query_.reset();
    shorten_path();
    state_ = State::Path;
    --pointer_;
  }
  return Step::Continue;
}

// https://url.spec.whatwg.org/#relative-slash-state
Parser::Step Parser::relative_slash(char32_t c) {
  // 1. If url is special and c is U+002F (/) or U+005C (\), go to special authority ignore slashes.
  if (url_.is_special() && (c == '/' || c == '\\')) {
    state_ = State::SpecialAuthorityIgnoreSlashes;
    return Step::Continue;
  }
  // 2. Otherwise, if c is U+002F (/), then set state to authority state.
  if (c == '/') {
    state_ = State::Authority;
    return Step::Continue;
  }
  // 3. Otherwise, take the base's authority, set state to path state and decrease pointer by 1.
  copy_base_authority();
  state_ = State::Path;
  --pointer_;
  return Step::Continue;
}

// https://url.spec.whatwg.org/#special-authority-slashes-state
Parser::Step Parser::special_authority_slashes(char32_t c) {
  // 1. If c is U+002F (/) and remaining starts with U+002F (/), skip both.
  if (c == '/' && remaining_starts_with(U"/")) {
    state_ = State::SpecialAuthorityIgnoreSlashes;
    ++pointer_;
    return Step::Continue;
  }
  // 2. Otherwise, set state to special authority ignore slashes state and decrease pointer by 1.
  state_ = State::SpecialAuthorityIgnoreSlashes;
  --pointer_;
  return Step::Continue;
}

// https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
Parser::Step Parser::special_authority_ignore_slashes(char32_t c) {
  // 1. If c is neither U+002F (/) nor U+005C (\), then set state to authority state and decrease pointer by 1.
  if (c != '/' && c != '\\') {
    state_ = State::Authority;
    --pointer_;
  }
  // 2. Otherwise, the slash is skipped.
  return Step::Continue;
}

// https://url.spec.whatwg.org/#authority-state
Parser::Step Parser::authority(char32_t c) {
  // 1. If c is U+0040 (@), the buffer was user info.
  if (c == '@') {
    // 1.2. If atSignSeen is true, then prepend "%40" to buffer.
    if (at_sign_seen_) buffer_.insert(0, "%40");
    // 1.3. Set atSignSeen to true.
    at_sign_seen_ = true;
    // 1.4. For each codePoint in buffer: the first U+003A (:) starts the password.
    for (char32_t code_point : utf8_decode_without_bom(buffer_)) {
      if (code_point == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      std::string& target = password_token_seen_ ? url_.password_ : url_.username_;
      append_utf8_percent_encoded(target, code_point, EncodeSet::Userinfo);
    }
    // 1.5. Set buffer to the empty string.
    buffer_.clear();
    return Step::Continue;
  }
  // 2. Otherwise, at the end of the authority, go back and parse the buffer as a host.
  if (c == kEof || c == '/' || c == '?' || c == '#' || (url_.is_special() && c == '\\')) {
    // 2.1. If atSignSeen is true and buffer is the empty string, return failure.
    if (at_sign_seen_ && buffer_.empty()) return Step::Failure;
    // 2.2. Decrease pointer by buffer's code point length + 1, empty buffer, go to the host state.
    pointer_ -= static_cast<std::ptrdiff_t>(code_point_length(buffer_)) + 1;
    buffer_.clear();
    state_ = State::Host;
    return Step::Continue;
  }
  // 3. Otherwise, append c to buffer.
  append_utf8(buffer_, c);
  return Step::Continue;
}

// https://url.spec.whatwg.org/#host-state (the hostname state is the same)
Parser::Step Parser::host(char32_t c) {
  const Opaque opaque = url_.is_special() ? Opaque::No : Opaque::Yes;
  // 1. If state override is given and url's scheme is "file", go to the file host state.
  if (state_override_ && url_.scheme_ == "file") {
    --pointer_;
    state_ = State::FileHost;
    return Step::Continue;
  }
  // 2. Otherwise, if c is U+003A (:) and insideBrackets is false, the host ends and a port follows.
  if (c == ':' && !inside_brackets_) {
    // 2.1. If buffer is the empty string, return failure.
    if (buffer_.empty()) return Step::Failure;
    // 2.2. If state override is given and state override is hostname state, then return failure.
    if (state_override_ == State::Hostname) return Step::Failure;
    // 2.3.-2.4. Let host be the result of host parsing buffer with url is not special.
    std::expected<Host, ParseError> parsed = parse_host(buffer_, opaque);
    if (!parsed) return Step::Failure;
    // 2.5. Set url's host to host, buffer to the empty string, and state to port state.
    url_.host_ = std::move(*parsed);
    buffer_.clear();
    state_ = State::Port;
    return Step::Continue;
  }
  // 3. Otherwise, at the end of the host:
  if (c == kEof || c == '/' || c == '?' || c == '#' || (url_.is_special() && c == '\\')) {
    --pointer_;
    // 3.1. If url is special and buffer is the empty string, return failure.
    if (url_.is_special() && buffer_.empty()) return Step::Failure;
    // 3.2. With a state override, an empty host cannot replace one that has credentials or a port.
    if (state_override_ && buffer_.empty() && (url_.includes_credentials() || url_.port_)) return Step::Failure;
    // 3.3.-3.4. Let host be the result of host parsing buffer with url is not special.
    std::expected<Host, ParseError> parsed = parse_host(buffer_, opaque);
    if (!parsed) return Step::Failure;
    // 3.5. Set url's host to host, buffer to the empty string, and state to path start state.
    url_.host_ = std::move(*parsed);
    buffer_.clear();
    state_ = State::PathStart;
    // 3.6. If state override is given, then return.
    if (state_override_) return Step::Return;
    return Step::Continue;
  }
  // 4. Otherwise: track brackets and append c to buffer.
  if (c == '[') inside_brackets_ = true;
  if (c == ']') inside_brackets_ = false;
  append_utf8(buffer_, c);
  return Step::Continue;
}

// https://url.spec.whatwg.org/#port-state
Parser::Step Parser::port(char32_t c) {
  // 1. If c is an ASCII digit, append c to buffer.
  if (is_ascii_digit(c)) {
    buffer_.push_back(static_cast<char>(c));
    return Step::Continue;
  }
  // 2. Otherwise, at the end of the port (or of the input given with a state override):
  if (c == kEof || c == '/' || c == '?' || c == '#' || (url_.is_special() && c == '\\') || state_override_) {
    // 2.1. If buffer is not the empty string:
    if (!buffer_.empty()) {
      // 2.1.1. Let port be the integer that buffer represents in radix 10.
      std::uint32_t port = 0;
      for (char digit : buffer_) {
        port = port * 10 + static_cast<std::uint32_t>(digit - '0');
        // 2.1.2. If port is greater than 2^16 - 1, return failure.
        if (port > 0xFFFF) return Step::Failure;
      }
      // 2.1.3. Set url's port to null, if port is url's scheme's default port; otherwise to port.
      const auto value = static_cast<std::uint16_t>(port);
      if (default_port(url_.scheme_) == value) {
        url_.port_.reset();
      } else {
        url_.port_ = value;
      }
      // 2.1.4. Set buffer to the empty string.
      buffer_.clear();
      // 2.1.5. If state override is given, then return.
      if (state_override_) return Step::Return;
    }
    // 2.2. If state override is given, then return failure.
    if (state_override_) return Step::Failure;
    // 2.3. Set state to path start state and decrease pointer by 1.
    state_ = State::PathStart;
    --pointer_;
    return Step::Continue;
  }
  // 3. Otherwise, return failure.
  return Step::Failure;
}

// https://url.spec.whatwg.org/#file-state
Parser::Step Parser::file(char32_t c) {
  // 1.-2. Set url's scheme to "file" and url's host to the empty string.
  url_.scheme_ = "file";
  url_.host_ = EmptyHost{};
  // 3. If c is U+002F (/) or U+005C (\), then set state to file slash state.
  if (c == '/' || c == '\\') {
    state_ = State::FileSlash;
    return Step::Continue;
  }
  // 4. Otherwise, if base is non-null and base's scheme is "file", work relative to the base:
  if (base_ && base_->scheme_ == "file") {
    // 4.1. Set url's host to base's host, url's path to a clone of base's path, and url's query to base's query.
    url_.host_ = base_->host_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    if (c == '?') {
      // 4.2. If c is U+003F (?), then set url's query to the empty string and state to query state.
      url_.query_ = std::string();
      state_ = State::Query;
    } else if (c == '#') {
      // 4.3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and state to fragment state.
      url_.fragment_ = std::string();
      state_ = State::Fragment;
    } else if (c != kEof) {
      // 4.4.1. Set url's query to null.
      url_.query_.reset();
      // 4.4.2.-4.4.3. Shorten the path, or start it over for a Windows drive letter.
      if (!rest_starts_with_windows_drive_letter()) {
        shorten_path();
      } else {
        url_.path_ = Url::PathList{};
      }
      // 4.4.4. Set state to path state and decrease pointer by 1.
      state_ = State::Path;
      --pointer_;
    }
    return Step::Continue;
  }
  // 5. Otherwise, set state to path state, and decrease pointer by 1.
  state_ = State::Path;
  --pointer_;
  return Step::Continue;
}

// https://url.spec.whatwg.org/#file-slash-state
Parser::Step Parser::file_slash(char32_t c) {
  // 1. If c is U+002F (/) or U+005C (\), then set state to file host state.
  if (c == '/' || c == '\\') {
    state_ = State::FileHost;
    return Step::Continue;
  }
  // 2.1. Otherwise, with a file base, take its host and possibly its drive letter.
  if (base_ && base_->scheme_ == "file") {
    url_.host_ = base_->host_;
    const auto* base_path = std::get_if<Url::PathList>(&base_->path_);
    if (!rest_starts_with_windows_drive_letter() && base_path && !base_path->empty() &&
        is_normalized_windows_drive_letter(base_path->front())) {
      path_list().push_back(base_path->front());
    }
  }
  // 2.2. Set state to path state, and decrease pointer by 1.
  state_ = State::Path;
  --pointer_;
  return Step::Continue;
}

// https://url.spec.whatwg.org/#file-host-state
Parser::Step Parser::file_host(char32_t c) {
  // 1. At the end of the host:
  if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
    --pointer_;
    // 1.1. A Windows drive letter is no host: it stays in the buffer for the path state.
    if (!state_override_ && is_windows_drive_letter(buffer_)) {
      state_ = State::Path;
      return Step::Continue;
    }
    // 1.2. Otherwise, if buffer is the empty string, the host is the empty host.
    if (buffer_.empty()) {
      url_.host_ = EmptyHost{};
      if (state_override_) return Step::Return;
      state_ = State::PathStart;
      return Step::Continue;
    }
    // 1.3.1.-1.3.2. Let host be the result of host parsing buffer with url is not special.
    std::expected<Host, ParseError> parsed = parse_host(buffer_, url_.is_special() ? Opaque::No : Opaque::Yes);
    if (!parsed) return Step::Failure;
    // 1.3.3. If host is "localhost", then set host to the empty string.
    if (*parsed == Host{Domain{"localhost"}}) parsed = EmptyHost{};
    // 1.3.4. Set url's host to host.
    url_.host_ = std::move(*parsed);
    // 1.3.5. If state override is given, then return.
    if (state_override_) return Step::Return;
    // 1.3.6. Set buffer to the empty string and state to path start state.
    buffer_.clear();
    state_ = State::PathStart;
    return Step::Continue;
  }
  // 2. Otherwise, append c to buffer.
  append_utf8(buffer_, c);
  return Step::Continue;
}

// https://url.spec.whatwg.org/#path-start-state
Parser::Step Parser::path_start(char32_t c) {
  if (url_.is_special()) {
    // 1. If url is special: set state to path state; a first slash or backslash is consumed.
    state_ = State::Path;
    if (c != '/' && c != '\\') --pointer_;
  } else if (!state_override_ && c == '?') {
    // 2. Otherwise, if state override is not given and c is U+003F (?), start the query.
    url_.query_ = std::string();
    state_ = State::Query;
  } else if (!state_override_ && c == '#') {
    // 3. Otherwise, if state override is not given and c is U+0023 (#), start the fragment.
    url_.fragment_ = std::string();
    state_ = State::Fragment;
  } else if (c != kEof) {
    // 4. Otherwise, if c is not the EOF code point: set state to path state; a first slash is consumed.
    state_ = State::Path;
    if (c != '/') --pointer_;
  } else if (state_override_ && !url_.host_) {
    // 5. Otherwise, if state override is given and url's host is null, append the empty string to url's path.
    path_list().emplace_back();
  }
  return Step::Continue;
}

// https://url.spec.whatwg.org/#path-state
Parser::Step Parser::path(char32_t c) {
  const bool special_backslash = url_.is_special() && c == '\\';
  // 1. At the end of a segment:
  if (c == kEof || c == '/' || special_backslash || (!state_override_ && (c == '?' || c == '#'))) {
    const bool slash = c == '/' || special_backslash;
    Url::PathList& segments = path_list();
    if (is_double_dot_segment(buffer_)) {
      // 1.2. A double-dot segment shortens the path; a last one leaves an empty segment.
      shorten_path();
      if (!slash) path_list().emplace_back();
    } else if (is_single_dot_segment(buffer_)) {
      // 1.3. A single-dot segment adds nothing but an empty last segment.
      if (!slash) segments.emplace_back();
    } else {
      // 1.4.1. A Windows drive letter first in a file path is normalized to use U+003A (:).
      if (url_.scheme_ == "file" && segments.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
      // 1.4.2. Append buffer to url's path.
      segments.push_back(buffer_);
    }
    // 1.5. Set buffer to the empty string.
    buffer_.clear();
    if (c == '?') {
      // 1.6. If c is U+003F (?), then set url's query to the empty string and state to query state.
      url_.query_ = std::string();
      state_ = State::Query;
    }
    if (c == '#') {
      // 1.7. If c is U+0023 (#), then set url's fragment to the empty string and state to fragment state.
      url_.fragment_ = std::string();
      state_ = State::Fragment;
    }
    return Step::Continue;
  }
  // 2.3. Otherwise, UTF-8 percent-encode c using the path percent-encode set and append it to buffer.
  append_utf8_percent_encoded(buffer_, c, EncodeSet::Path);
  return Step::Continue;
}

// https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
Parser::Step Parser::opaque_path(char32_t c) {
  // A caller that runs this state alone on a new URL record gets the empty opaque path it needs.
  if (!url_.has_opaque_path()) url_.path_ = std::string();
  auto& path = std::get<std::string>(url_.path_);
  if (c == '?') {
    // 1. If c is U+003F (?), then set url's query to the empty string and state to query state.
    url_.query_ = std::string();
    state_ = State::Query;
  } else if (c == '#') {
    // 2. Otherwise, if c is U+0023 (#), then set url's fragment to the empty string and state to fragment state.
    url_.fragment_ = std::string();
    state_ = State::Fragment;
  } else if (c == ' ') {
    // 3. A space just before a query or fragment is encoded, so that the path never ends in a space.
    path += remaining_starts_with(U"?") || remaining_starts_with(U"#") ? "%20" : " ";
  } else if (c != kEof) {
    // 4. Otherwise, UTF-8 percent-encode c using the C0 control percent-encode set and append it to url's path.
    append_utf8_percent_encoded(path, c, EncodeSet::C0Control);
  }
  return Step::Continue;
}

// https://url.spec.whatwg.org/#query-state
Parser::Step Parser::query(char32_t c) {
  // 1. The encoding is always UTF-8 here.
  // 2. At the end of the query (or of the input), percent-encode the buffer into url's query.
  if ((!state_override_ && c == '#') || c == kEof) {
    const EncodeSet set = url_.is_special() ? EncodeSet::SpecialQuery : EncodeSet::Query;
    if (!url_.query_) url_.query_ = std::string();
    *url_.query_ += utf8_percent_encode(buffer_, set);
    buffer_.clear();
    if (c == '#') {
      url_.fragment_ = std::string();
      state_ = State::Fragment;
    }
    return Step::Continue;
  }
  // 3. Otherwise, append c to buffer.
  append_utf8(buffer_, c);
  return Step::Continue;
}

// https://url.spec.whatwg.org/#fragment-state
Parser::Step Parser::fragment(char32_t c) {
  // 1. If c is not the EOF code point, UTF-8 percent-encode c using the fragment percent-encode set.
  if (c != kEof) {
    if (!url_.fragment_) url_.fragment_ = std::string();
    append_utf8_percent_encoded(*url_.fragment_, c, EncodeSet::Fragment);
  }
  return Step::Continue;
}

std::expected<void, ParseError> basic_parse(std::string_view input, Url& url, State state_override) {
  Parser parser(utf8_decode_without_bom(input), nullptr, url, state_override);
  return parser.run();
}

// https://url.spec.whatwg.org/#api-url-parser
std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
  // 1.-3. Run the basic URL parser on input with base.
  Url url;
  Parser parser(utf8_decode_without_bom(input), base, url, std::nullopt);
  if (!parser.run()) return std::unexpected(ParseError::Failure);
  // 4. Return url.
  return url;
}

}  // namespace velkora::url
