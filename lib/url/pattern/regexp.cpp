/*
 * Wraps PCRE2 so that an ECMAScript regular expression is compiled once and matched many times.
 * create translates the source to PCRE2 syntax, keeps the capture names the translation reports,
 * and then compiles it. Every copy of the Regexp shares both results through shared pointers. exec
 * and test build their own match data on each call, and exec turns the output vector into one
 * optional string per capturing group.
 */
#include "url/pattern/regexp.h"

#include <pcre2.h>

#include "url/pattern/ecmascript_regexp.h"

namespace velkora::url::pattern {
namespace {

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// A negative length, for an unknown code or a message too long for the 256-unit buffer, falls back
// to fixed text.
[[nodiscard]] std::string pcre2_message(int error_code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(error_code, buffer, sizeof buffer);
  return length < 0 ? "unknown PCRE2 error" : std::string(reinterpret_cast<const char*>(buffer), length);
}

}  // namespace

std::expected<Regexp, Error> Regexp::create(std::string_view source, IgnoreCase ignore_case) {
  auto translated = translate_ecmascript_regexp(source);
  if (!translated) return std::unexpected(translated.error());

  // UTF and UCP give the "u"/"v" flags' code point semantics; an unset backreference matches
  // the empty string, as in ECMAScript.
  std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C;
  if (ignore_case == IgnoreCase::Yes) options |= PCRE2_CASELESS;

  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated->pattern.data()), translated->pattern.size(),
                                   options, &error_code, &error_offset, nullptr);
  // The message quotes the caller's source, not the translated pattern that error_offset refers
  // to.
  if (code == nullptr) {
    return std::unexpected(
        Error{"Invalid regular expression: /" + std::string(source) + "/: " + pcre2_message(error_code)});
  }
  // The deleter casts const away because pcre2_code_free takes a non-const pointer.
  return Regexp(std::shared_ptr<const pcre2_code>(
                    code, [](const pcre2_code* owned) { pcre2_code_free(const_cast<pcre2_code*>(owned)); }),
                std::make_shared<const std::vector<std::string>>(std::move(translated->capture_names)));
}

std::optional<Regexp::Captures> Regexp::exec(std::string_view subject) const {
  // Match data is per call, so that one compiled pattern serves concurrent callers.
  MatchData match_data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!match_data) return std::nullopt;
  const int result = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                 match_data.get(), nullptr);
  // No match, ill-formed UTF-8 and resource limits all count as no match.
  if (result < 0) return std::nullopt;

  std::uint32_t capture_count = 0;
  pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &capture_count);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_data.get());
  Captures captures;
  captures.reserve(capture_count);
  // Group 0, the whole match, is skipped, and group g's bounds sit at ovector[2g] and
  // ovector[2g+1]. A positive result is one more than the highest group set, so groups at or past
  // it are unset. For example, with three groups where only group 1 matched, result is 2 and
  // groups 2 and 3 give nullopt.
  for (std::uint32_t group = 1; group <= capture_count; ++group) {
    const PCRE2_SIZE start = ovector[2 * group];
    const PCRE2_SIZE end = ovector[2 * group + 1];
    if (static_cast<int>(group) >= result || start == PCRE2_UNSET) {
      captures.emplace_back(std::nullopt);
    } else {
      captures.emplace_back(std::string(subject.substr(start, end - start)));
    }
  }
  return captures;
}

bool Regexp::test(std::string_view subject) const {
  MatchData match_data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!match_data) return false;
  return pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, match_data.get(),
                     nullptr) >= 0;
}

}  // namespace velkora::url::pattern
