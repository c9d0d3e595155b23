#include "platform/glob.h"

#include <cstddef>

#include "url/utf8.h"

namespace velkora::platform {
namespace {

// Decodes UTF-8 into code points; a byte that does not start a well-formed sequence stands
// for itself, so that any text can be matched.
[[nodiscard]] std::u32string decode(std::string_view text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size();) {
    const url::DecodedCodePoint decoded = url::utf8_decode_at(text, i);
    if (!decoded.well_formed) {
      result.push_back(static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    result.push_back(decoded.value);
    i += decoded.length;
  }
  return result;
}

}  // namespace

bool Glob::Element::matches(char32_t c) const {
  switch (kind) {
    case Kind::Literal:
      return c == literal;
    case Kind::AnyCharacter:
    case Kind::AnyRun:
      return true;
    case Kind::Class:
      for (const Range& range : ranges) {
        if (c >= range.first && c <= range.last) return !negated;
      }
      return negated;
  }
  return false;
}

std::expected<Glob, TextError> Glob::compile(std::string_view pattern) {
  const std::u32string code_points = decode(pattern);
  std::vector<Element> elements;
  for (std::size_t i = 0; i < code_points.size(); ++i) {
    const char32_t c = code_points[i];
    if (c == '*') {
      // Consecutive stars mean the same as one.
      if (elements.empty() || elements.back().kind != Element::Kind::AnyRun)
        elements.push_back({Element::Kind::AnyRun});
    } else if (c == '?') {
      elements.push_back({Element::Kind::AnyCharacter});
    } else if (c == '\\') {
      if (i + 1 >= code_points.size()) return std::unexpected(TextError{"glob pattern ends with \"\\\""});
      elements.push_back({Element::Kind::Literal, code_points[++i]});
    } else if (c == '[') {
      Element element{Element::Kind::Class};
      std::size_t j = i + 1;
      if (j < code_points.size() && (code_points[j] == '!' || code_points[j] == '^')) {
        element.negated = true;
        ++j;
      }
      const std::size_t first_member = j;
      while (j < code_points.size() && (code_points[j] != ']' || j == first_member)) {
        char32_t first = code_points[j];
        if (first == '\\' && j + 1 < code_points.size()) first = code_points[++j];
        char32_t last = first;
        if (j + 2 < code_points.size() && code_points[j + 1] == '-' && code_points[j + 2] != ']') {
          j += 2;
          last = code_points[j];
          if (last == '\\' && j + 1 < code_points.size()) last = code_points[++j];
          if (last < first) return std::unexpected(TextError{"glob class range out of order"});
        }
        element.ranges.push_back({first, last});
        ++j;
      }
      if (j >= code_points.size()) return std::unexpected(TextError{"glob class without \"]\""});
      elements.push_back(std::move(element));
      i = j;
    } else {
      elements.push_back({Element::Kind::Literal, c});
    }
  }
  return Glob(std::string(pattern), std::move(elements));
}

bool Glob::matches(std::string_view text) const {
  const std::u32string input = decode(text);
  // Greedy walk that returns to the last star on a mismatch; linear space, no recursion.
  std::size_t element = 0;
  std::size_t position = 0;
  std::size_t star_element = elements_.size();
  std::size_t star_position = 0;
  while (position < input.size()) {
    if (element < elements_.size() && elements_[element].kind == Element::Kind::AnyRun) {
      star_element = element++;
      star_position = position;
    } else if (element < elements_.size() && elements_[element].matches(input[position])) {
      ++element;
      ++position;
    } else if (star_element != elements_.size()) {
      element = star_element + 1;
      position = ++star_position;
    } else {
      return false;
    }
  }
  while (element < elements_.size() && elements_[element].kind == Element::Kind::AnyRun) ++element;
  return element == elements_.size();
}

}  // namespace velkora::platform
