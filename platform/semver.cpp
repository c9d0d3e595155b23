#include "platform/semver.h"

#include <charconv>
#include <string>

namespace velkora::platform {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

// A numeric part: digits without a leading zero (a lone "0" is fine).
std::expected<std::uint64_t, TextError> parse_number(std::string_view part, std::string_view what) {
  if (part.empty()) return std::unexpected(TextError{"empty " + std::string(what) + " version"});
  for (char c : part) {
    if (!is_digit(c)) return std::unexpected(TextError{"invalid character in " + std::string(what) + " version"});
  }
  if (part.size() > 1 && part[0] == '0') {
    return std::unexpected(TextError{"invalid leading zero in " + std::string(what) + " version"});
  }
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc{} || end != part.data() + part.size()) {
    return std::unexpected(TextError{"value of " + std::string(what) + " version exceeds 64 bits"});
  }
  return value;
}

// Dot-separated identifiers of a pre-release or build metadata: none empty.
std::expected<void, TextError> check_identifiers(std::string_view text, std::string_view what,
                                                 bool numeric_without_leading_zero) {
  if (text.empty()) return std::unexpected(TextError{"empty " + std::string(what)});
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view ident = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (ident.empty()) return std::unexpected(TextError{"empty identifier in " + std::string(what)});
    bool all_digits = true;
    for (char c : ident) {
      if (!is_identifier_char(c)) return std::unexpected(TextError{"invalid character in " + std::string(what)});
      all_digits = all_digits && is_digit(c);
    }
    if (numeric_without_leading_zero && all_digits && ident.size() > 1 && ident[0] == '0') {
      return std::unexpected(TextError{"invalid leading zero in " + std::string(what) + " identifier"});
    }
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

}  // namespace

std::string SemVer::to_string() const {
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build.empty()) text += "+" + build;
  return text;
}

std::expected<SemVer, TextError> parse_semver(std::string_view text) {
  SemVer version;
  std::string_view rest = text;

  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    std::string_view build = rest.substr(plus + 1);
    if (auto ok = check_identifiers(build, "build metadata", false); !ok) return std::unexpected(ok.error());
    version.build = std::string(build);
    rest = rest.substr(0, plus);
  }
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    std::string_view pre = rest.substr(dash + 1);
    if (auto ok = check_identifiers(pre, "pre-release", true); !ok) return std::unexpected(ok.error());
    version.pre_release = std::string(pre);
    rest = rest.substr(0, dash);
  }

  std::size_t first = rest.find('.');
  if (first == std::string_view::npos) return std::unexpected(TextError{"expected major.minor.patch"});
  std::size_t second = rest.find('.', first + 1);
  if (second == std::string_view::npos) return std::unexpected(TextError{"expected major.minor.patch"});

  auto major = parse_number(rest.substr(0, first), "major");
  if (!major) return std::unexpected(major.error());
  auto minor = parse_number(rest.substr(first + 1, second - first - 1), "minor");
  if (!minor) return std::unexpected(minor.error());
  auto patch = parse_number(rest.substr(second + 1), "patch");
  if (!patch) return std::unexpected(patch.error());

  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace velkora::platform
