#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/main/link_json.h"

namespace velkora::shell {
namespace {

constexpr const char* kPrefix = "invalid args `links` for command `set_links`: ";

struct ReadCase {
  const char* name;
  const char* args;                        // the command's argument object, as JSON text
  std::optional<std::vector<Link>> links;  // what is read, or
  std::string error;                       // the complaint after the prefix
};

const Link kA{1, "A", "https://a.example/", "#112233", "A", "app", false};
const Link kAShared{1, "A", "https://a.example/", "#112233", "A", "app", true};
const Link kNegative{-5, "A", "https://a.example/", "#112233", "A", "app", false};
const Link kLargest{9223372036854775807, "A", "https://a.example/", "#112233", "A", "app", false};

#define A_FIELDS R"("name":"A","url":"https://a.example/","color":"#112233","letter":"A","open_in":"app")"
#define A_ELEMENTS R"("A","https://a.example/","#112233","A","app")"

const ReadCase kReadCases[] = {
    {"ObjectForm", R"({"links":[{"id":1,)" A_FIELDS "}]}", std::vector{kA}, ""},
    {"ObjectFormShared", R"({"links":[{"id":1,)" A_FIELDS R"(,"shared":true}]})", std::vector{kAShared}, ""},
    {"ExtraKeyIgnored", R"({"links":[{"icon":"x","id":1,)" A_FIELDS "}]}", std::vector{kA}, ""},
    {"ArraySixElements", R"({"links":[[1,)" A_ELEMENTS "]]}", std::vector{kA}, ""},
    {"ArraySevenElements", R"({"links":[[1,)" A_ELEMENTS ",true]]}", std::vector{kAShared}, ""},
    {"MixedForms", R"({"links":[[1,)" A_ELEMENTS R"(],{"id":-5,)" A_FIELDS "}]}", std::vector{kA, kNegative}, ""},
    {"NegativeId", R"({"links":[{"id":-5,)" A_FIELDS "}]}", std::vector{kNegative}, ""},
    {"LargestId", R"({"links":[{"id":9223372036854775807,)" A_FIELDS "}]}", std::vector{kLargest}, ""},
    {"EmptyList", R"({"links":[],"other":1})", std::vector<Link>{}, ""},

    {"ArrayFiveElements", R"({"links":[[1,"A","https://a.example/","#112233","A"]]})", std::nullopt,
     "invalid length 5, expected struct Link with 7 elements"},
    {"ArrayEmpty", R"({"links":[[]]})", std::nullopt, "invalid length 0, expected struct Link with 7 elements"},
    {"ArrayEightElements", R"({"links":[[1,)" A_ELEMENTS ",true,1]]}", std::nullopt,
     "invalid length 8, expected fewer elements in array"},
    {"ArrayElementTyped", R"({"links":[[1,"A","https://a.example/","#112233","A",3]]})", std::nullopt,
     "invalid type: integer `3`, expected a string"},
    {"ArraySharedTyped", R"({"links":[[1,)" A_ELEMENTS ",null]]}", std::nullopt,
     "invalid type: null, expected a boolean"},

    {"MissingId", R"({"links":[{"open_in":"app","url":"u","letter":"A"}]})", std::nullopt, "missing field `id`"},
    {"MissingUrlBeforeColor", R"({"links":[{"id":1,"name":"A","letter":"A","open_in":"app"}]})", std::nullopt,
     "missing field `url`"},
    {"MissingOpenIn", R"({"links":[{"id":1,"name":"A","url":"u","color":"c","letter":"A"}]})", std::nullopt,
     "missing field `open_in`"},
    {"KeysAreCaseSensitive", R"({"links":[{"ID":1,)" A_FIELDS "}]}", std::nullopt, "missing field `id`"},

    {"IdAboveI64", R"({"links":[{"id":9223372036854775808,)" A_FIELDS "}]}", std::nullopt,
     "invalid value: integer `9223372036854775808`, expected i64"},
    {"IdFraction", R"({"links":[{"id":1.5,)" A_FIELDS "}]}", std::nullopt,
     "invalid type: floating point `1.5`, expected i64"},
    {"IdExponent", R"({"links":[{"id":1e2,)" A_FIELDS "}]}", std::nullopt,
     "invalid type: floating point `100.0`, expected i64"},
    {"IdWholeFloat", R"({"links":[{"id":2.0,)" A_FIELDS "}]}", std::nullopt,
     "invalid type: floating point `2.0`, expected i64"},
    {"IdString", R"({"links":[{"id":"x",)" A_FIELDS "}]}", std::nullopt, R"(invalid type: string "x", expected i64)"},
    {"IdNull", R"({"links":[{"id":null,)" A_FIELDS "}]}", std::nullopt, "invalid type: null, expected i64"},
    {"IdBoolean", R"({"links":[{"id":true,)" A_FIELDS "}]}", std::nullopt,
     "invalid type: boolean `true`, expected i64"},

    {"NameNull", R"({"links":[{"id":1,"name":null,"url":"u","color":"c","letter":"l","open_in":"app"}]})", std::nullopt,
     "invalid type: null, expected a string"},
    {"OpenInNumber", R"({"links":[{"id":1,"name":"n","url":"u","color":"c","letter":"l","open_in":5}]})", std::nullopt,
     "invalid type: integer `5`, expected a string"},
    {"SharedNull", R"({"links":[{"id":1,)" A_FIELDS R"(,"shared":null}]})", std::nullopt,
     "invalid type: null, expected a boolean"},

    {"RecordNull", R"({"links":[null]})", std::nullopt, "invalid type: null, expected struct Link"},
    {"RecordString", R"({"links":["x"]})", std::nullopt, R"(invalid type: string "x", expected struct Link)"},
    {"OneBadRecordFailsAll", R"({"links":[{"id":1,)" A_FIELDS R"(},{"id":2}]})", std::nullopt, "missing field `name`"},
    {"LinksNotArray", R"({"links":{"id":1}})", std::nullopt, "invalid type: map, expected a sequence"},
    {"LinksNull", R"({"links":null})", std::nullopt, "invalid type: null, expected a sequence"},
    {"LinksMissing", R"({"link":[]})", std::nullopt, "command set_links missing required key links"},
    {"ArgsNotObject", R"([])", std::nullopt, "command set_links missing required key links"},
};

class ReadLinks : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLinks, ReadsOrNamesTheFault) {
  const ReadCase& c = GetParam();
  auto read = read_links(nlohmann::json::parse(c.args));
  if (c.links) {
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, *c.links);
  } else {
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), kPrefix + c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadLinks, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteLinksJson, EmptyList) { EXPECT_EQ(write_links_json({}), "[]"); }

TEST(WriteLinksJson, CompactRecordsInFieldOrder) {
  std::vector<Link> links{
      {-5, "Kedai", "https://kedai.example/?a=1&b=2", "#aabbcc", "K", "browser", true},
      {9223372036854775807, "", "http://", "", "", "app", false},
  };
  EXPECT_EQ(write_links_json(links),
            R"([{"id":-5,"name":"Kedai","url":"https://kedai.example/?a=1&b=2","color":"#aabbcc","letter":"K",)"
            R"("open_in":"browser","shared":true},)"
            R"({"id":"9223372036854775807","name":"","url":"http://","color":"","letter":"","open_in":"app",)"
            R"("shared":false}])");
}

// The rail page reads numbers as doubles: ids beyond 2^53 go as their digits, so that two
// neighbours never become one.
TEST(WriteLinksJson, IdsBeyondThePagesExactIntegersAsText) {
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {9007199254740991, "9007199254740991"},
      {9007199254740992, "\"9007199254740992\""},
      {9007199254740993, "\"9007199254740993\""},
      {-9007199254740991, "-9007199254740991"},
      {-9007199254740992, "\"-9007199254740992\""},
      {std::numeric_limits<std::int64_t>::min(), "\"-9223372036854775808\""},
  };
  for (const auto& [id, written] : cases) {
    EXPECT_EQ(write_links_json({Link{id, "", "https://x/", "", "", "app", false}}),
              "[{\"id\":" + written +
                  R"(,"name":"","url":"https://x/","color":"","letter":"","open_in":"app","shared":false}])")
        << id;
  }
}

TEST(WriteLinksJson, EscapesOnlyQuotesBackslashAndControls) {
  std::string name = "\"\\\b\t\n\f\r";
  name += std::string("\x00\x01\x1f", 3);
  name += "\x7f/</script>\xc3\xa9\xe2\x80\xa8\xf0\x9f\x94\x97";
  Link link{1, name, "https://x/", "c", "l", "app", false};
  EXPECT_EQ(write_links_json({link}),
            "[{\"id\":1,\"name\":\"\\\"\\\\\\b\\t\\n\\f\\r\\u0000\\u0001\\u001f"
            "\x7f/</script>\xc3\xa9\xe2\x80\xa8\xf0\x9f\x94\x97\","
            "\"url\":\"https://x/\",\"color\":\"c\",\"letter\":\"l\",\"open_in\":\"app\",\"shared\":false}]");
}

TEST(WriteLinksJson, ReadsBackAsTheSameList) {
  std::vector<Link> links{{3, "a\"b\\c\n", "https://x/\x01", "#000000", "\xe2\x80\xa9", "tab", true}, kNegative};
  auto read = read_links(nlohmann::json{{"links", nlohmann::json::parse(write_links_json(links))}});
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, links);
}

}  // namespace
}  // namespace velkora::shell
