#include <gtest/gtest.h>

#include <string>

#include "url/url.h"
#include "wpt_data.h"

namespace velkora::url::conformance {
namespace {

// The other columns are what an HTML document in that legacy encoding puts in a query; the API
// URL parser always encodes UTF-8, so only the UTF-8 column applies to it.
bool is_legacy_document_encoding(const std::string& encoding) { return encoding != "utf-8"; }

TEST(UrlWptPercentEncoding, QueryAndFragmentAreUtf8Encoded) {
  const auto data = load_wpt("url/resources/percent-encoding.json");
  ASSERT_TRUE(data) << data.error();

  Tally tally("percent-encoding.json");
  for (const nlohmann::json& test : *data) {
    if (!test.is_object()) continue;  // comment strings
    const std::string input = test.at("input").get<std::string>();
    for (const auto& [encoding, output] : test.at("output").items()) {
      if (is_legacy_document_encoding(encoding)) {
        tally.skip("is_legacy_document_encoding");
        continue;
      }
      const auto url = parse("https://doesnotmatter.invalid/?" + input + "#" + input);
      const std::string expected = output.get<std::string>();
      const bool passed = url && url->search() == "?" + expected && url->hash() == "#" + expected;
      tally.record(passed);
      if (!passed) {
        ADD_FAILURE() << "input \"" << input << "\": " << (url ? url->search() + " " + url->hash() : "failure");
      }
    }
  }
  tally.print();
  tally.expect(7, {{"is_legacy_document_encoding", 9}});
}

}  // namespace
}  // namespace velkora::url::conformance
