#include "url/idna.h"

#include <unicode/uchar.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <memory>

#include "url/code_points.h"

namespace velkora::url {

namespace {

struct UidnaClose {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using UidnaPtr = std::unique_ptr<UIDNA, UidnaClose>;

// CheckHyphens is false in the URL Standard, so ICU's hyphen findings do not count; with
// VerifyDnsLength false (not strict) neither do its length findings.
constexpr std::uint32_t kHyphenErrors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
constexpr std::uint32_t kDnsLengthErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

UidnaPtr open_uts46(BeStrict be_strict) {
  std::uint32_t options =
      UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
  if (be_strict == BeStrict::Yes) options |= UIDNA_USE_STD3_RULES;
  UErrorCode status = U_ZERO_ERROR;
  UidnaPtr idna(uidna_openUTS46(options, &status));
  if (U_FAILURE(status)) return nullptr;
  return idna;
}

// The two ICU instances are made once, immutable after that, and ICU allows their concurrent use.
const UIDNA* uts46(BeStrict be_strict) {
  static const UidnaPtr lenient = open_uts46(BeStrict::No);
  static const UidnaPtr strict = open_uts46(BeStrict::Yes);
  return be_strict == BeStrict::Yes ? strict.get() : lenient.get();
}

std::expected<std::string, ParseError> to_ascii(const UIDNA* idna, std::string_view domain, BeStrict be_strict) {
  if (idna == nullptr) return std::unexpected(ParseError::Failure);
  std::string out(domain.size() * 4 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<std::int32_t>(domain.size()), out.data(),
                               static_cast<std::int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::unexpected(ParseError::Failure);
    std::uint32_t errors = info.errors & ~kHyphenErrors;
    if (be_strict == BeStrict::No) errors &= ~kDnsLengthErrors;
    if (errors != 0) return std::unexpected(ParseError::Failure);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::unexpected(ParseError::Failure);
}

std::string ascii_lowercase_string(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Whether a label, split strictly on U+002E (.), starts with an ASCII case-insensitive "xn--".
bool has_punycode_label(std::string_view domain) {
  std::size_t start = 0;
  while (true) {
    const std::string_view label = domain.substr(start, domain.find('.', start) - start);
    if (label.size() >= 4 && ascii_lowercase_string(label.substr(0, 4)) == "xn--") return true;
    start += label.size() + 1;
    if (start > domain.size()) return false;
  }
}

}  // namespace

std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain, BeStrict be_strict) {
  const bool lenient_ascii = be_strict == BeStrict::No && is_ascii(domain);
  // 1. Let result be the result of running Unicode ToASCII with CheckHyphens false, CheckBidi true,
  //    CheckJoiners true, UseSTD3ASCIIRules beStrict, Transitional_Processing false,
  //    VerifyDnsLength beStrict and IgnoreInvalidPunycode false. For an ASCII domain without an
  //    "xn--" label, not strict, that is ASCII lowercasing (as the standard notes), so ICU is skipped.
  std::expected<std::string, ParseError> result = lenient_ascii && !has_punycode_label(domain)
                                                      ? ascii_lowercase_string(domain)
                                                      : to_ascii(uts46(be_strict), domain, be_strict);
  // 2. If result is a failure value, return failure; but an ASCII domain without forbidden domain
  //    code points is ASCII lowercased instead, so that hosts with invalid Punycode stay reachable.
  if (!result) {
    if (lenient_ascii && !contains_forbidden_domain_code_point(domain)) return ascii_lowercase_string(domain);
    return result;
  }
  // 3. If result is the empty string, return failure.
  if (result->empty()) return std::unexpected(ParseError::Failure);
  // 4. Return result.
  return result;
}

UnicodeVersion idna_unicode_version() {
  UVersionInfo version{};
  u_getUnicodeVersion(version);
  return {version[0], version[1]};
}

}  // namespace velkora::url
