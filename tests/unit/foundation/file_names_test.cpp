#include "platform/file_names.h"

#include <gtest/gtest.h>

namespace velkora::platform {
namespace {

struct NameCase {
  const char* label;
  std::string name;
  unsigned n;
  std::size_t max_bytes;
  std::string expected;
};

class NumberedFileName : public testing::TestWithParam<NameCase> {};

TEST_P(NumberedFileName, GivesTheCandidate) {
  const NameCase& c = GetParam();
  EXPECT_EQ(numbered_file_name(c.name, c.n, c.max_bytes), c.expected);
}

const std::string kLongStem(300, 'a');
// "é" is two bytes: a cut through it must not leave half a character.
const std::string kAccented = std::string(10, 'x') + "\xC3\xA9\xC3\xA9";

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberedFileName,
    testing::Values(NameCase{"as_is", "laporan.pdf", 0, 255, "laporan.pdf"},
                    NameCase{"first_number", "laporan.pdf", 1, 255, "laporan (1).pdf"},
                    NameCase{"later_number", "laporan.pdf", 12, 255, "laporan (12).pdf"},
                    NameCase{"no_extension", "download", 2, 255, "download (2)"},
                    NameCase{"hidden_file", ".bashrc", 1, 255, ".bashrc (1)"},
                    NameCase{"last_extension_only", "data.tar.gz", 1, 255, "data.tar (1).gz"},
                    NameCase{"overlong_keeps_extension", kLongStem + ".pdf", 0, 255, std::string(251, 'a') + ".pdf"},
                    NameCase{"overlong_with_number", kLongStem + ".pdf", 3, 255, std::string(247, 'a') + " (3).pdf"},
                    NameCase{"long_tail_is_no_extension", "a." + kLongStem, 0, 255, "a." + std::string(253, 'a')},
                    NameCase{"cut_on_character_boundary", kAccented, 0, 13, std::string(10, 'x') + "\xC3\xA9"},
                    NameCase{"extension_gives_way_when_no_room", "ab.pdf", 1, 6, "ab (1)"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace velkora::platform
