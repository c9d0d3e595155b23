#include "platform/gtk/desktop_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velkora::platform::gtk {
namespace {

struct CutCase {
  std::string name;
  std::string text;
  std::size_t max_bytes;
  std::string cut;
};

class TextCutting : public ::testing::TestWithParam<CutCase> {};

TEST_P(TextCutting, KeepsWholeCharactersAndFitsTheBound) {
  const CutCase& row = GetParam();
  const std::string cut = cut_text(row.text, row.max_bytes);
  EXPECT_EQ(cut, row.cut);
  EXPECT_LE(cut.size(), row.max_bytes);
}

// "é" is 2 bytes, "·" 2, "€" 3, "😀" 4; "…" takes 3.
INSTANTIATE_TEST_SUITE_P(Texts, TextCutting,
                         ::testing::Values(CutCase{"ShortStaysWhole", "Kelab Buku", 16, "Kelab Buku"},
                                           CutCase{"ExactFitStaysWhole", "abcdef", 6, "abcdef"},
                                           CutCase{"EmptyStaysEmpty", "", 3, ""},
                                           CutCase{"AsciiCut", "abcdefgh", 6, "abc…"},
                                           CutCase{"TwoByteCharacterNotSplit", "aébcd", 5, "a…"},
                                           CutCase{"TwoByteCharacterKeptWhenItFits", "abéxyzw", 7, "abé…"},
                                           CutCase{"ThreeByteCharacterNotSplit", "a€bcdef", 6, "a…"},
                                           CutCase{"FourByteCharacterNotSplit", "a😀bcdef", 7, "a…"},
                                           CutCase{"FourByteCharacterKeptWhenItFits", "a😀bcdef", 8, "a😀…"},
                                           CutCase{"OnlyRoomForTheEllipsis", "Velkora · Muat turun", 3, "…"},
                                           CutCase{"NothingButMultibyte", "😀😀😀", 9, "😀…"}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(BusText, IsValidUtf8WhateverCameIn) {
  EXPECT_EQ(bus_text("Disimpan: /tmp/a\xff.pdf", 64), "Disimpan: /tmp/a\xEF\xBF\xBD.pdf");
  EXPECT_EQ(bus_text(std::string(5000, 'x'), kMaxLabelBytes).size(), kMaxLabelBytes);
}

struct EscapeCase {
  std::string name;
  std::string text;
  std::string markup;
  std::string label;
};

class TextEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TextEscaping, BodyMarkup) { EXPECT_EQ(escape_body_markup(GetParam().text), GetParam().markup); }

TEST_P(TextEscaping, MenuMnemonics) { EXPECT_EQ(escape_mnemonics(GetParam().text), GetParam().label); }

INSTANTIATE_TEST_SUITE_P(
    Texts, TextEscaping,
    ::testing::Values(EscapeCase{"Plain", "Mesyuarat dialihkan", "Mesyuarat dialihkan", "Mesyuarat dialihkan"},
                      EscapeCase{"Empty", "", "", ""},
                      EscapeCase{"UnderscoreAndAmpersand", "Kelas_Pagi & Petang", "Kelas_Pagi &amp; Petang",
                                 "Kelas__Pagi & Petang"},
                      EscapeCase{"Tags", "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;", "<b>x</b>"},
                      EscapeCase{"Image", R"(<img src="file:///etc/x.png"/>)",
                                 R"(&lt;img src="file:///etc/x.png"/&gt;)", R"(<img src="file:///etc/x.png"/>)"},
                      EscapeCase{"EntityStaysText", "&amp; &lt;", "&amp;amp; &amp;lt;", "&amp; &lt;"},
                      EscapeCase{"DoubleUnderscore", "__a", "__a", "____a"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velkora::platform::gtk
