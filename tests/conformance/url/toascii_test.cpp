#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "idna_version.h"
#include "url/url.h"
#include "wpt_data.h"

namespace velkora::url::conformance {
namespace {

// Each case runs three ways: in a parsed URL, and through the host and hostname setters.
bool check_case(const std::string& input, const std::optional<std::string>& output, std::string& why) {
  const auto parsed = parse("https://" + input + "/x");
  if (output) {
    if (!parsed) {
      why = "URL parse failed";
      return false;
    }
    if (parsed->host_with_port() != *output || parsed->hostname() != *output || parsed->pathname() != "/x" ||
        parsed->href() != "https://" + *output + "/x") {
      why = "URL parse gave " + parsed->href();
      return false;
    }
  } else if (parsed) {
    why = "URL parse should fail, gave " + parsed->href();
    return false;
  }

  auto url = parse("https://x/x");
  const std::string expected = output.value_or("x");
  (void)url->set_host(input);
  if (url->host_with_port() != expected) {
    why = "host setter gave " + url->host_with_port();
    return false;
  }
  url = parse("https://x/x");
  (void)url->set_hostname(input);
  if (url->hostname() != expected) {
    why = "hostname setter gave " + url->hostname();
    return false;
  }
  return true;
}

TEST(UrlWptToAscii, EveryCaseMapsAsExpected) {
  const auto data = load_wpt("url/resources/toascii.json");
  ASSERT_TRUE(data) << data.error();

  Tally tally("toascii.json");
  for (const nlohmann::json& test : *data) {
    if (!test.is_object()) continue;  // comment strings
    const std::string input = test.at("input").get<std::string>();
    std::optional<std::string> output;
    if (!test.at("output").is_null()) output = test.at("output").get<std::string>();
    if (needs_idna_data_newer_than_icu(input, output)) {
      tally.skip("needs_idna_data_newer_than_icu");
      continue;
    }
    std::string why;
    const bool passed = check_case(input, output, why);
    tally.record(passed);
    if (!passed) ADD_FAILURE() << "input \"" << input << "\": " << why;
  }
  tally.print();
  tally.expect(80, {{"needs_idna_data_newer_than_icu", 7}});
}

}  // namespace
}  // namespace velkora::url::conformance
