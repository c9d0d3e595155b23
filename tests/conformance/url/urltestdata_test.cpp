#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "url/url.h"
#include "wpt_data.h"

namespace velkora::url::conformance {
namespace {

constexpr const char* kAttributes[] = {"href",     "origin", "protocol", "username", "password", "host",
                                       "hostname", "port",   "pathname", "search",   "hash"};

// What differs between a case's expectations and the parser's result; empty when it passes.
std::vector<std::string> check_case(const nlohmann::json& test) {
  const std::string input = test.at("input").get<std::string>();
  const bool expect_failure = test.value("failure", false);

  std::expected<Url, ParseError> url = std::unexpected(ParseError::Failure);
  if (test.at("base").is_null()) {
    url = parse(input);
  } else if (const auto base = parse(test.at("base").get<std::string>())) {
    url = parse(input, &*base);
  }

  if (expect_failure) {
    if (url) return {"expected failure, got " + url->href()};
    return {};
  }
  if (!url) return {"unexpected failure"};

  std::vector<std::string> mismatches;
  for (const char* attribute : kAttributes) {
    if (!test.contains(attribute)) continue;  // origin is absent in some cases
    const std::string expected = test.at(attribute).get<std::string>();
    const std::string actual = *get_attribute(*url, attribute);
    if (actual != expected)
      mismatches.push_back(std::string(attribute) + ": \"" + actual + "\" != \"" + expected + "\"");
  }
  return mismatches;
}

TEST(UrlWptUrlTestData, EveryCaseParsesAsExpected) {
  const auto data = load_wpt("url/resources/urltestdata.json");
  ASSERT_TRUE(data) << data.error();

  Tally tally("urltestdata.json");
  for (const nlohmann::json& test : *data) {
    if (!test.is_object()) continue;  // comment strings
    const std::vector<std::string> mismatches = check_case(test);
    tally.record(mismatches.empty());
    for (const std::string& mismatch : mismatches) {
      ADD_FAILURE() << "input \"" << test.at("input").get<std::string>() << "\" base " << test.at("base").dump() << ": "
                    << mismatch;
    }
  }
  tally.print();
  tally.expect(904, {});
}

}  // namespace
}  // namespace velkora::url::conformance
