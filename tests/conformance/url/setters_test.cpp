#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "url/url.h"
#include "wpt_data.h"

namespace velkora::url::conformance {
namespace {

// The JavaScript setter by its attribute name. The href setter is the API URL parser, which
// leaves the URL alone when the value does not parse (the JavaScript setter throws then).
void set_attribute(Url& url, std::string_view name, const std::string& value) {
  if (name == "href") {
    if (auto parsed = parse(value)) url = std::move(*parsed);
  } else if (name == "protocol") {
    (void)url.set_protocol(value);
  } else if (name == "username") {
    (void)url.set_username(value);
  } else if (name == "password") {
    (void)url.set_password(value);
  } else if (name == "host") {
    (void)url.set_host(value);
  } else if (name == "hostname") {
    (void)url.set_hostname(value);
  } else if (name == "port") {
    (void)url.set_port(value);
  } else if (name == "pathname") {
    (void)url.set_pathname(value);
  } else if (name == "search") {
    (void)url.set_search(value);
  } else if (name == "hash") {
    (void)url.set_hash(value);
  } else {
    ADD_FAILURE() << "unknown attribute " << name;
  }
}

TEST(UrlWptSetters, EveryCaseChangesTheUrlAsExpected) {
  const auto data = load_wpt("url/resources/setters_tests.json");
  ASSERT_TRUE(data) << data.error();

  Tally tally("setters_tests.json");
  for (const auto& [attribute, tests] : data->items()) {
    if (attribute == "comment") continue;
    for (const nlohmann::json& test : tests) {
      const std::string href = test.at("href").get<std::string>();
      const std::string new_value = test.at("new_value").get<std::string>();
      auto url = parse(href);
      if (!url) {
        tally.record(false);
        ADD_FAILURE() << "href \"" << href << "\" does not parse";
        continue;
      }
      set_attribute(*url, attribute, new_value);
      bool passed = true;
      for (const auto& [getter, expected] : test.at("expected").items()) {
        const std::string actual = get_attribute(*url, getter).value_or("<unknown getter>");
        if (actual == expected.get<std::string>()) continue;
        passed = false;
        ADD_FAILURE() << attribute << " = \"" << new_value << "\" on \"" << href << "\": " << getter << " \"" << actual
                      << "\" != \"" << expected.get<std::string>() << "\"";
      }
      tally.record(passed);
    }
  }
  tally.print();
  tally.expect(278, {});
}

}  // namespace
}  // namespace velkora::url::conformance
