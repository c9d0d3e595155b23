/*
 * Declares one run of the URL parser as a state machine. The constructor takes the input as UTF-32
 * code points, an optional base record, the record to fill, and an optional state to start in;
 * run() drives the machine and reports success or a ParseError. Each per-state method handles one
 * code point and returns a Step, which tells run() to continue, return, fail or start over.
 */
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "url/error.h"
#include "url/state.h"
#include "url/url.h"

namespace velkora::url {

// https://url.spec.whatwg.org/#concept-basic-url-parser
// One run of the basic URL parser over its input, as one state machine.
class Parser {
 public:
  Parser(std::u32string input, const Url* base, Url& url, std::optional<State> state_override);

  [[nodiscard]] std::expected<void, ParseError> run();

 private:
  // What a state step tells the machine to do next.
  enum class Step { Continue, Return, Failure, StartOver };

  [[nodiscard]] Step scheme_start(char32_t c);
  [[nodiscard]] Step scheme(char32_t c);
  [[nodiscard]] Step no_scheme(char32_t c);
  [[nodiscard]] Step special_relative_or_authority(char32_t c);
  [[nodiscard]] Step path_or_authority(char32_t c);
  [[nodiscard]] Step relative(char32_t c);
  [[nodiscard]] Step relative_slash(char32_t c);
  [[nodiscard]] Step special_authority_slashes(char32_t c);
  [[nodiscard]] Step special_authority_ignore_slashes(char32_t c);
  [[nodiscard]] Step authority(char32_t c);
  [[nodiscard]] Step host(char32_t c);
  [[nodiscard]] Step port(char32_t c);
  [[nodiscard]] Step file(char32_t c);
  [[nodiscard]] Step file_slash(char32_t c);
  [[nodiscard]] Step file_host(char32_t c);
  [[nodiscard]] Step path_start(char32_t c);
  [[nodiscard]] Step path(char32_t c);
  [[nodiscard]] Step opaque_path(char32_t c);
  [[nodiscard]] Step query(char32_t c);
  [[nodiscard]] Step fragment(char32_t c);

  [[nodiscard]] bool remaining_starts_with(std::u32string_view prefix) const;
  [[nodiscard]] bool rest_starts_with_windows_drive_letter() const;
  [[nodiscard]] Url::PathList& path_list();
  void shorten_path();
  void copy_base_authority();

  // 0xFFFFFFFF lies above the largest Unicode code point, 0x10FFFF, so this value can never match
  // a real input code point.
  static constexpr char32_t kEof = 0xFFFFFFFF;

  std::u32string input_;
  const Url* base_;
  // Held by reference, so the parser writes into the caller's record, which must outlive the
  // Parser.
  Url& url_;
  std::optional<State> state_override_;
  State state_;
  std::string buffer_;  // UTF-8
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  std::ptrdiff_t pointer_ = 0;
};

}  // namespace velkora::url
