// libFuzzer entry for URL Pattern: no pattern text may crash the tokenizer, the parsers or the
// compilation, and a pattern that compiles must test any URL without crashing. The input is split
// at its first newline into a pattern and a URL.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "url/url.h"
#include "url/pattern/url_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view pattern_text = input.substr(0, newline);
  std::string_view url_text =
      newline == std::string_view::npos ? "https://app.velkora.example/" : input.substr(newline + 1);

  (void)velkora::url::pattern::parse_constructor_string(pattern_text);
  auto pattern = velkora::url::pattern::UrlPattern::create(pattern_text, "https://app.velkora.example/");
  if (!pattern) return 0;
  (void)pattern->test(url_text);
  if (auto url = velkora::url::parse(url_text)) (void)pattern->test(*url);
  return 0;
}
