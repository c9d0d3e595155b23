#include "platform/file_names.h"

#include <algorithm>

#include "url/utf8.h"

namespace velkora::platform {
namespace {

// An extension longer than this is more likely part of the name than a type ("a.verylong…").
constexpr std::size_t kMaxExtensionBytes = 16;

struct SplitName {
  std::string_view stem;
  std::string_view extension;  // with its dot, or empty
};

SplitName split(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace

std::string numbered_file_name(std::string_view name, unsigned n, std::size_t max_bytes) {
  SplitName parts = split(name);
  const std::string number = n == 0 ? std::string() : " (" + std::to_string(n) + ")";
  std::string_view extension = parts.extension;
  // Room for at least one byte of the stem; otherwise the extension gives way.
  if (number.size() + extension.size() >= max_bytes) extension = {};
  const std::size_t room = max_bytes - std::min(max_bytes, number.size() + extension.size());
  return std::string(url::utf8_prefix(parts.stem, room)) + number + std::string(extension);
}

}  // namespace velkora::platform
