#include "url/host.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "url/code_points.h"
#include "url/idna.h"
#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace velkora::url {

namespace {

// https://infra.spec.whatwg.org/#strictly-split
std::vector<std::string_view> strictly_split_on_dot(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// Numbers above this value fail the IPv4 parser whatever comes next; capping keeps them finite.
constexpr std::uint64_t kIpv4NumberCap = std::uint64_t{1} << 33;

// https://url.spec.whatwg.org/#ipv4-number-parser (the validation-error flag is not needed)
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // 1. If input is the empty string, then return failure.
  if (input.empty()) return std::nullopt;
  // 3. Let R be 10.
  int radix = 10;
  // 4. A "0x" or "0X" prefix means hexadecimal.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    // 5. A leading zero means octal.
    input.remove_prefix(1);
    radix = 8;
  }
  // 6. If input is the empty string, then return 0.
  if (input.empty()) return 0;
  // 7. If input contains a code point that is not a radix-R digit, then return failure.
  const auto is_radix_digit = [radix](char c) {
    if (radix == 16) return is_ascii_hex_digit(c);
    if (radix == 8) return c >= '0' && c <= '7';
    return is_ascii_digit(c);
  };
  if (!std::ranges::all_of(input, is_radix_digit)) return std::nullopt;
  // 8. Let output be the integer that input represents in radix R.
  std::uint64_t output = 0;
  for (char c : input) {
    output =
        std::min(output * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(hex_value(c)), kIpv4NumberCap);
  }
  // 9. Return output.
  return output;
}

}  // namespace

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  std::vector<std::string_view> parts = strictly_split_on_dot(input);
  // 2. If the last item in parts is the empty string:
  if (parts.back().empty()) {
    // 2.1. If parts's size is 1, return false.
    if (parts.size() == 1) return false;
    // 2.2. Remove the last item from parts.
    parts.pop_back();
  }
  // 3. Let last be the last item in parts.
  const std::string_view last = parts.back();
  // 4. If last is non-empty and contains only ASCII digits, then return true.
  if (!last.empty() && std::ranges::all_of(last, [](char c) { return is_ascii_digit(static_cast<unsigned char>(c)); }))
    return true;
  // 5. If parsing last as an IPv4 number does not return failure, then return true.
  if (parse_ipv4_number(last)) return true;
  // 6. Return false.
  return false;
}

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::expected<Ipv4Address, ParseError> parse_ipv4(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  std::vector<std::string_view> parts = strictly_split_on_dot(input);
  // 2. If the last item in parts is the empty string and parts has more than one item, remove it.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // 3. If parts's size is greater than 4, return failure.
  if (parts.size() > 4) return std::unexpected(ParseError::Failure);
  // 4.-5. Parse every part as an IPv4 number.
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const std::optional<std::uint64_t> result = parse_ipv4_number(part);
    if (!result) return std::unexpected(ParseError::Failure);
    numbers.push_back(*result);
  }
  // 7. If any but the last item in numbers is greater than 255, then return failure.
  if (std::any_of(numbers.begin(), numbers.end() - 1, [](std::uint64_t n) { return n > 255; })) {
    return std::unexpected(ParseError::Failure);
  }
  // 8. If the last item in numbers is greater than or equal to 256^(5 - numbers's size), return failure.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::unexpected(ParseError::Failure);
  // 9.-10. Let ipv4 be the last item in numbers, and remove it.
  std::uint64_t ipv4 = numbers.back();
  numbers.pop_back();
  // 11.-12. Add each other number n as n × 256^(3 - counter).
  for (std::size_t counter = 0; counter < numbers.size(); ++counter) {
    ipv4 += numbers[counter] << (8 * (3 - counter));
  }
  // 13. Return ipv4.
  return Ipv4Address{static_cast<std::uint32_t>(ipv4)};
}

// https://url.spec.whatwg.org/#concept-ipv6-parser
std::expected<Ipv6Address, ParseError> parse_ipv6(std::string_view input) {
  const auto failure = std::unexpected(ParseError::Failure);
  // 1. Let address be a new IPv6 address whose IPv6 pieces are all 0.
  Ipv6Address address;
  auto& pieces = address.pieces;
  // 2.-4. pieceIndex, compress and pointer.
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto c = [&]() -> char { return pointer < input.size() ? input[pointer] : '\0'; };
  const auto at_eof = [&] { return pointer >= input.size(); };

  // 5. If c is U+003A (:), remaining must start with another one.
  if (!at_eof() && c() == ':') {
    if (pointer + 1 >= input.size() || input[pointer + 1] != ':') return failure;
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  // 6. While c is not the EOF code point:
  while (!at_eof()) {
    // 6.1. If pieceIndex is 8, return failure.
    if (piece_index == 8) return failure;
    // 6.2. A second U+003A (:) in a row marks the compressed run.
    if (c() == ':') {
      if (compress) return failure;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    // 6.3.-6.4. Read up to four hex digits.
    std::uint32_t value = 0;
    std::size_t length = 0;
    while (length < 4 && !at_eof() && is_ascii_hex_digit(c())) {
      value = value * 0x10 + static_cast<std::uint32_t>(hex_value(c()));
      ++pointer;
      ++length;
    }
    // 6.5. If c is U+002E (.), the rest is an IPv4 address in dotted-decimal form.
    if (!at_eof() && c() == '.') {
      // 6.5.1.-6.5.3.
      if (length == 0) return failure;
      pointer -= length;
      if (piece_index > 6) return failure;
      // 6.5.4. Let numbersSeen be 0.
      int numbers_seen = 0;
      // 6.5.5. While c is not the EOF code point:
      while (!at_eof()) {
        // 6.5.5.1. Let ipv4Piece be null.
        std::optional<std::uint32_t> ipv4_piece;
        // 6.5.5.2. After the first number, a U+002E (.) must come.
        if (numbers_seen > 0) {
          if (c() == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return failure;
          }
        }
        // 6.5.5.3. If c is not an ASCII digit, return failure.
        if (at_eof() || !is_ascii_digit(c())) return failure;
        // 6.5.5.4. Read the decimal number; no leading zeros, at most 255.
        while (!at_eof() && is_ascii_digit(c())) {
          const auto number = static_cast<std::uint32_t>(c() - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return failure;
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return failure;
          ++pointer;
        }
        // 6.5.5.5. Set address[pieceIndex] to address[pieceIndex] × 0x100 + ipv4Piece.
        pieces[piece_index] = static_cast<std::uint16_t>(pieces[piece_index] * 0x100 + *ipv4_piece);
        // 6.5.5.6.-6.5.5.7.
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      // 6.5.6. If numbersSeen is not 4, return failure.
      if (numbers_seen != 4) return failure;
      // 6.5.7. Break.
      break;
    }
    if (!at_eof() && c() == ':') {
      // 6.6. A U+003A (:) must be followed by something.
      ++pointer;
      if (at_eof()) return failure;
    } else if (!at_eof()) {
      // 6.7. Anything else is a failure.
      return failure;
    }
    // 6.8.-6.9. Set address[pieceIndex] to value and move on.
    pieces[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  // 7. If compress is non-null, move the pieces after it to the end.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(pieces[piece_index], pieces[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // 8. Otherwise, if pieceIndex is not 8, return failure.
    return failure;
  }
  // 9. Return address.
  return address;
}

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::expected<OpaqueHost, ParseError> parse_opaque_host(std::string_view input) {
  // 1. If input contains a forbidden host code point, return failure.
  if (contains_forbidden_host_code_point(input)) return std::unexpected(ParseError::Failure);
  // 2.-3. Other oddities are validation errors only.
  // 4. Return the result of running UTF-8 percent-encode on input using the C0 control percent-encode set.
  return OpaqueHost{utf8_percent_encode(input, EncodeSet::C0Control)};
}

// https://url.spec.whatwg.org/#concept-host-parser
std::expected<Host, ParseError> parse_host(std::string_view input, Opaque opaque) {
  // 1. If input starts with U+005B ([), it must end with U+005D (]) and hold an IPv6 address.
  if (input.starts_with('[')) {
    if (!input.ends_with(']') || input.size() < 2) return std::unexpected(ParseError::Failure);
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  // 2. If isOpaque is true, then return the result of opaque-host parsing input.
  if (opaque == Opaque::Yes) {
    // An empty opaque host is the empty host.
    if (input.empty()) return EmptyHost{};
    return parse_opaque_host(input);
  }
  // 3. Assert: input is not the empty string.
  // 4. Let domain be the result of running UTF-8 decode without BOM on the percent-decoding of input.
  const std::string domain = utf8_encode(utf8_decode_without_bom(percent_decode(input)));
  // 5.-6. Let asciiDomain be the result of running domain to ASCII with domain and false.
  std::expected<std::string, ParseError> ascii_domain = domain_to_ascii(domain, BeStrict::No);
  if (!ascii_domain) return std::unexpected(ascii_domain.error());
  // 7. If asciiDomain contains a forbidden domain code point, return failure.
  if (contains_forbidden_domain_code_point(*ascii_domain)) {
    return std::unexpected(ParseError::Failure);
  }
  // 8. If asciiDomain ends in a number, return the result of IPv4 parsing asciiDomain.
  if (ends_in_a_number(*ascii_domain)) return parse_ipv4(*ascii_domain);
  // 9. Return asciiDomain.
  return Domain{std::move(*ascii_domain)};
}

// https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(Ipv4Address address) {
  std::string output;
  for (int shift = 24; shift >= 0; shift -= 8) {
    output += std::to_string((address.value >> shift) & 0xFF);
    if (shift != 0) output.push_back('.');
  }
  return output;
}

// https://url.spec.whatwg.org/#concept-ipv6-serializer
std::string serialize_ipv6(const Ipv6Address& address) {
  const auto& pieces = address.pieces;
  // 2. Let compress be the index of the first longest run of 0 pieces longer than 1, or null.
  std::optional<std::size_t> compress;
  std::size_t longest = 1;
  for (std::size_t i = 0; i < pieces.size();) {
    if (pieces[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < pieces.size() && pieces[end] == 0) ++end;
    if (end - i > longest) {
      longest = end - i;
      compress = i;
    }
    i = end;
  }
  // 1., 3.-4. Write the pieces, the compressed run as "::".
  std::string output;
  bool ignore0 = false;
  for (std::size_t piece_index = 0; piece_index < pieces.size(); ++piece_index) {
    if (ignore0 && pieces[piece_index] == 0) continue;
    ignore0 = false;
    if (compress == piece_index) {
      output += piece_index == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint16_t value = pieces[piece_index]; value != 0; value >>= 4) hex.insert(hex.begin(), kHex[value & 0xF]);
    output += hex.empty() ? "0" : hex;
    if (piece_index != 7) output.push_back(':');
  }
  return output;
}

// https://url.spec.whatwg.org/#concept-host-serializer
std::string serialize_host(const Host& host) {
  struct Serializer {
    std::string operator()(const Domain& domain) const { return domain.ascii; }
    std::string operator()(Ipv4Address address) const { return serialize_ipv4(address); }
    std::string operator()(const Ipv6Address& address) const { return "[" + serialize_ipv6(address) + "]"; }
    std::string operator()(const OpaqueHost& opaque) const { return opaque.value; }
    std::string operator()(EmptyHost) const { return {}; }
  };
  return std::visit(Serializer{}, host);
}

bool is_empty_host(const Host& host) { return std::holds_alternative<EmptyHost>(host); }

}  // namespace velkora::url
