#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "idna_version.h"
#include "url/url.h"
#include "wpt_data.h"

namespace velkora::url::conformance {
namespace {

// The harness of web-platform-tests: "https://" + input + "/x" through the URL parser, whose host
// parser runs domain-to-ASCII; a null output means the parse fails.
TEST(UrlWptIdnaTestV2, EveryCaseMapsAsExpected) {
  const auto data = load_wpt("url/resources/IdnaTestV2.json");
  ASSERT_TRUE(data) << data.error();

  Tally tally("IdnaTestV2.json");
  for (const nlohmann::json& test : *data) {
    if (!test.is_object()) continue;  // comment strings
    const std::string input = test.at("input").get<std::string>();
    // An empty host cannot be written into a URL: "https:///x" is the URL of host "x".
    if (input.empty()) {
      tally.skip("is_empty_input");
      continue;
    }
    std::optional<std::string> output;
    if (!test.at("output").is_null()) output = test.at("output").get<std::string>();
    if (needs_idna_data_newer_than_icu(input, output)) {
      tally.skip("needs_idna_data_newer_than_icu");
      continue;
    }
    const auto parsed = parse("https://" + input + "/x");
    bool passed = false;
    if (!output) {
      passed = !parsed;
      if (!passed) ADD_FAILURE() << "input \"" << input << "\": should fail, gave " << parsed->href();
    } else {
      passed = parsed && parsed->host_with_port() == *output && parsed->hostname() == *output &&
               parsed->pathname() == "/x" && parsed->href() == "https://" + *output + "/x";
      if (!passed) {
        ADD_FAILURE() << "input \"" << input << "\": expected " << *output << ", gave "
                      << (parsed ? parsed->href() : std::string("a failure"));
      }
    }
    tally.record(passed);
  }
  tally.print();
  tally.expect(2596, {{"is_empty_input", 1}, {"needs_idna_data_newer_than_icu", 74}});
}

}  // namespace
}  // namespace velkora::url::conformance
