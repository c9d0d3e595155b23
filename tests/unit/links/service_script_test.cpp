/*
 * Checks that a service host is embedded in the page script only as one escaped string literal,
 * passed to the script's closing call. A table of hosts feeds script_string_literal and
 * service_page_script. The hosts hold quotes, backslashes, line breaks, the separator bytes, tag
 * and comment openers, and control bytes. A second test compares two scripts to show that only the
 * host varies.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "src/main/service_script.h"

namespace velkora::shell {
namespace {

struct HostCase {
  const char* name;
  std::string host;
};

// The Controls row is built with an explicit length of 4 because the byte after 'a' is NUL, which
// would end a plain C string.
const HostCase kHosts[] = {
    {"Plain", "app.velkora.example"},
    {"Quotes", "a\"b'c`d"},
    {"Backslash", "a\\\"); alert(1); //"},
    {"Newlines", "a\nb\rc"},
    {"LineSeparators",
     "a\xe2\x80\xa8"
     "b\xe2\x80\xa9"
     "c"},
    {"ScriptEnd", "</script><script>alert(1)</script>"},
    {"CommentOpen", "<!-- x"},
    {"Controls", std::string("a\x00\x01\x1f", 4)},
};

class ServiceScriptHost : public ::testing::TestWithParam<HostCase> {};

// The host becomes one string literal: a JSON string that reads back as the host, with
// nothing a script or an HTML parser could end early.
TEST_P(ServiceScriptHost, StaysInsideItsStringLiteral) {
  const std::string& host = GetParam().host;
  std::string literal = script_string_literal(host);

  // The literal must parse as JSON and decode to exactly the host bytes, so escaping may neither
  // drop nor alter anything.
  EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), host);
  EXPECT_EQ(literal.find('<'), std::string::npos);
  EXPECT_EQ(literal.find('\n'), std::string::npos);
  EXPECT_EQ(literal.find('\r'), std::string::npos);
  EXPECT_EQ(literal.find("\xe2\x80\xa8"), std::string::npos);
  EXPECT_EQ(literal.find("\xe2\x80\xa9"), std::string::npos);

  std::string script = service_page_script(host);
  // The script must end by calling its function with the literal, followed by one newline; the
  // extra -1 in the substr takes in that newline.
  std::string call = "})(" + literal + ");";
  ASSERT_GE(script.size(), call.size());
  EXPECT_EQ(script.substr(script.size() - call.size() - 1), call + "\n");
  // A leftover placeholder call would mean the host was never put in.
  EXPECT_EQ(script.find("SERVICE_HOST)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, ServiceScriptHost, ::testing::ValuesIn(kHosts),
                         [](const auto& info) { return std::string(info.param.name); });

// Hosts of different lengths give byte-identical prefixes, so the host appears nowhere but in the
// final call.
TEST(ServiceScript, OnlyTheHostVaries) {
  std::string a = service_page_script("a.example");
  std::string b = service_page_script("bb.example");
  std::string tail_a = "})(\"a.example\");\n";
  std::string tail_b = "})(\"bb.example\");\n";
  ASSERT_TRUE(a.ends_with(tail_a));
  ASSERT_TRUE(b.ends_with(tail_b));
  EXPECT_EQ(a.substr(0, a.size() - tail_a.size()), b.substr(0, b.size() - tail_b.size()));
  EXPECT_NE(a.find("location.host !== host"), std::string::npos);
}

}  // namespace
}  // namespace velkora::shell
