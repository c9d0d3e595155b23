#include "platform/local_assets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace velkora::platform {
namespace {

constexpr std::string_view kFallbackPage = "index.html";
constexpr int kStatusOk = 200;
constexpr int kStatusError = 500;

struct ContentType {
  std::string_view extension;
  std::string_view type;
};

// Only what a page of ours could plausibly reference; anything else is served as bytes.
constexpr std::array<ContentType, 14> kContentTypes{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"txt", "text/plain"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"ico", "image/x-icon"},
    {"woff2", "font/woff2"},
    {"wasm", "application/wasm"},
}};

std::string_view without_query_and_fragment(std::string_view address) {
  return address.substr(0, address.find_first_of("?#"));
}

// The text after the origin, or nothing when the address is not on the origin at all
// (another host, or one that merely starts with "localhost").
std::optional<std::string_view> path_after_origin(std::string_view address) {
  if (!address.starts_with(kLocalOrigin)) {
    return std::nullopt;
  }
  std::string_view rest = address.substr(kLocalOrigin.size());
  if (!rest.empty() && rest.front() != '/') {
    return std::nullopt;
  }
  return rest;
}

// Steps 3 and 4: the requested path, relative to the page folder. Decoded bytes that are
// not UTF-8 become U+FFFD, so a key is always valid text.
std::string requested_path(std::string_view raw_path) {
  if (raw_path.ends_with('/')) {
    raw_path.remove_suffix(1);
  }
  std::string path = url::utf8_encode(url::utf8_decode_without_bom(url::percent_decode(raw_path)));
  if (path.starts_with('/')) {
    path.erase(0, 1);
  }
  if (path.empty()) {
    path = kFallbackPage;
  }
  return path;
}

std::string asset_key(std::string_view candidate) {
  std::string key = "/";
  for (const char c : candidate) {
    if (c == '/' && key.back() == '/') {
      continue;
    }
    key.push_back(c);
  }
  return key;
}

std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::optional<std::string_view> known_content_type(std::string_view path) {
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string extension = lower_ascii(name.substr(dot + 1));
  const auto found = std::ranges::find(kContentTypes, std::string_view(extension), &ContentType::extension);
  if (found == kContentTypes.end()) {
    return std::nullopt;
  }
  return found->type;
}

// The requested path decides; a path that names no known type (such as "/rail") takes
// the type of the page that answered it, so a page is never offered as a download.
std::string content_type_for(std::string_view path, std::string_view found_key) {
  return std::string(known_content_type(path)
                         .or_else([&] { return known_content_type(found_key); })
                         .value_or("application/octet-stream"));
}

LocalResponse error_response(std::string_view text) {
  return LocalResponse{kStatusError, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace

std::string local_page_address(std::string_view path) { return std::string(kLocalOrigin) + "/" + std::string(path); }

LocalResponse answer_local_request(const AssetProvider& assets, std::string_view request_url) {
  // The query and the fragment play no part.
  const std::string_view address = without_query_and_fragment(request_url);
  const std::optional<std::string_view> raw_path = path_after_origin(address);
  if (!raw_path) {
    return error_response("not an address of the local-asset origin");
  }
  // Trailing "/", percent-decoding, leading "/" and an empty path are settled here.
  const std::string path = requested_path(*raw_path);
  // The first candidate that yields a page answers; the fallback page comes last.
  const std::array<std::string, 4> candidates{
      asset_key(path),
      asset_key(path + ".html"),
      asset_key(path + "/index.html"),
      asset_key(kFallbackPage),
  };
  for (const std::string& key : candidates) {
    if (std::optional<std::vector<std::uint8_t>> page = assets.get(key)) {
      // The page's bytes as stored, with no transformation.
      return LocalResponse{kStatusOk, content_type_for(path, key), std::move(*page)};
    }
  }
  // Not even the fallback page could be read.
  return error_response("no local page for " + path);
}

}  // namespace velkora::platform
