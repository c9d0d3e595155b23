#include "url/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace velkora::url {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string code_points;
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesOneReplacementPerMaximalSubpart) {
  EXPECT_EQ(utf8_decode_without_bom(GetParam().bytes), GetParam().code_points);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decode,
    ::testing::Values(DecodeCase{"ascii", "ab", U"ab"}, DecodeCase{"two_bytes", "\xC3\xA9", U"\u00e9"},
                      DecodeCase{"four_bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                      DecodeCase{"lone_continuation", "\x80x", U"\uFFFDx"},
                      DecodeCase{"overlong_lead", "\xC0\x80", U"\uFFFD\uFFFD"},
                      DecodeCase{"cut_short_then_ascii", "\xE2\x82x", U"\uFFFDx"},
                      DecodeCase{"cut_short_at_the_end", "a\xF0\x9F\x98", U"a\uFFFD"},
                      DecodeCase{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"above_the_last_code_point", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"no_lead_byte", "\xFF", U"\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkora::url
