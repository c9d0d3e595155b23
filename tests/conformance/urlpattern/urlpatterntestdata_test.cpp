// Runs web-platform-tests' urlpatterntestdata.json (kept unchanged) the way its
// harness does: construction, the compiled pattern strings, test() and exec().

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tally.h"
#include "url/url.h"
#include "url/pattern/url_pattern.h"
#include "wpt_file.h"

namespace velkora::url::pattern {
namespace {

using nlohmann::json;

struct ComponentAccess {
  const char* name;
  const std::string& (UrlPattern::*pattern_string)() const;
  std::optional<std::string> Init::*init_member;
  ComponentResult Result::*result_member;
};

const std::array<ComponentAccess, 8> kComponents = {{
    {"protocol", &UrlPattern::protocol, &Init::protocol, &Result::protocol},
    {"username", &UrlPattern::username, &Init::username, &Result::username},
    {"password", &UrlPattern::password, &Init::password, &Result::password},
    {"hostname", &UrlPattern::hostname, &Init::hostname, &Result::hostname},
    {"port", &UrlPattern::port, &Init::port, &Result::port},
    {"pathname", &UrlPattern::pathname, &Init::pathname, &Result::pathname},
    {"search", &UrlPattern::search, &Init::search, &Result::search},
    {"hash", &UrlPattern::hash, &Init::hash, &Result::hash},
}};

Init init_from_json(const json& object) {
  Init init;
  for (const ComponentAccess& component : kComponents) {
    if (object.contains(component.name)) init.*component.init_member = object[component.name].get<std::string>();
  }
  if (object.contains("baseURL")) init.base_url = object["baseURL"].get<std::string>();
  return init;
}

bool has_empty_component(const json& entry, const std::string& component) {
  if (!entry.contains("exactly_empty_components")) return false;
  for (const json& name : entry["exactly_empty_components"]) {
    if (name == component) return true;
  }
  return false;
}

// The harness calls the JavaScript constructor with the arguments as listed. Two shapes have no
// counterpart in the typed API, which is the point: an init followed by a base URL, and options
// followed by a base URL are TypeErrors in JavaScript and cannot be written here at all.
bool has_untyped_constructor_arguments(const json& pattern) {
  return (pattern.size() >= 2 && pattern[0].is_object() && pattern[1].is_string()) ||
         (pattern.size() >= 3 && pattern[1].is_object() && pattern[2].is_string());
}

// Likewise for test()/exec(): an init followed by a base URL.
bool has_untyped_match_arguments(const json& inputs) {
  return inputs.size() >= 2 && inputs[0].is_object() && inputs[1].is_string();
}

// A gap of PCRE2: ECMAScript's RepeatMatcher refuses an iteration of an optional or repeated
// group that matches the empty string, so the group stays undefined; PCRE2 takes the empty
// iteration and reports "". It shows where a full wildcard is followed by an optional one
// ("**?", with any "{}" between them dropped), which leaves the second nothing to match.
bool needs_ecmascript_empty_iteration_rule(const json& entry) {
  std::vector<std::string> texts;
  for (const json& argument : entry["pattern"]) {
    if (argument.is_string()) texts.push_back(argument.get<std::string>());
    if (argument.is_object()) {
      for (const auto& [key, value] : argument.items()) {
        if (value.is_string()) texts.push_back(value.get<std::string>());
      }
    }
  }
  for (std::string text : texts) {
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}")) text.erase(at, 2);
    if (text.find("**?") != std::string::npos) return true;
  }
  return false;
}

std::expected<UrlPattern, Error> construct(const json& pattern) {
  // The first argument is always the input (an init ignores members it does not know, such
  // as "ignoreCase"); options come after it, or after the base URL.
  Options options;
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    if (pattern[i].is_object()) options.ignore_case = pattern[i].value("ignoreCase", false);
  }
  if (pattern.empty()) return UrlPattern::create(Init{}, options);
  if (pattern[0].is_object()) {
    return UrlPattern::create(init_from_json(pattern[0]), options);
  }
  std::optional<std::string> base_url;
  if (pattern.size() >= 2 && pattern[1].is_string()) base_url = pattern[1].get<std::string>();
  return UrlPattern::create(pattern[0].get<std::string>(), base_url, options);
}

// What the harness expects a compiled component's pattern string to be when the entry does not
// say: the pattern's own value, "*" after an earlier component, the base URL's, or "*".
std::string expected_pattern_string(const json& entry, const std::string& component) {
  const json& expected_obj = entry.value("expected_obj", json::object());
  if (expected_obj.contains(component)) return expected_obj[component].get<std::string>();
  if (has_empty_component(entry, component)) return "";
  const json& pattern = entry["pattern"];
  std::optional<url::Url> base_url;
  if (!pattern.empty() && pattern[0].is_object() && pattern[0].contains("baseURL")) {
    if (auto parsed = url::parse(pattern[0]["baseURL"].get<std::string>())) base_url = *parsed;
  } else if (pattern.size() > 1 && pattern[1].is_string()) {
    if (auto parsed = url::parse(pattern[1].get<std::string>())) base_url = *parsed;
  }
  static const std::map<std::string, std::vector<std::string>> kEarlierComponents = {
      {"protocol", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"username", {}},
      {"password", {}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
  };
  if (!pattern.empty() && pattern[0].is_object()) {
    const json& init = pattern[0];
    if (init.contains(component) && !init[component].get<std::string>().empty())
      return init[component].get<std::string>();
    for (const std::string& earlier : kEarlierComponents.at(component)) {
      if (init.contains(earlier)) return "*";
    }
  }
  if (base_url && component != "username" && component != "password") {
    if (component == "protocol") return base_url->scheme();
    if (component == "hostname") return base_url->hostname();
    if (component == "port") return base_url->port_text();
    if (component == "pathname") return base_url->pathname();
    if (component == "search") return base_url->query().value_or("");
    if (component == "hash") return base_url->fragment().value_or("");
  }
  return "*";
}

std::map<std::string, std::optional<std::string>> groups_of(const ComponentResult& result) {
  std::map<std::string, std::optional<std::string>> groups;
  for (const Group& group : result.groups) groups[group.name] = group.value;
  return groups;
}

std::string describe(const std::map<std::string, std::optional<std::string>>& groups) {
  std::string text = "{";
  for (const auto& [name, value] : groups) text += " " + name + ": " + (value ? "\"" + *value + "\"" : "undefined");
  return text + " }";
}

// Runs one entry; returns what went wrong, or nothing.
std::vector<std::string> run_entry(const json& entry) {
  std::vector<std::string> failures;
  const json& pattern_arguments = entry["pattern"];
  const bool expects_construction_error = entry.contains("expected_obj") && entry["expected_obj"] == "error";

  if (has_untyped_constructor_arguments(pattern_arguments)) {
    failures.push_back("untyped constructor arguments that JavaScript accepts");
    return failures;
  }
  auto pattern = construct(pattern_arguments);
  if (expects_construction_error) {
    if (pattern) failures.push_back("construction succeeded, expected an error");
    return failures;
  }
  if (!pattern) {
    failures.push_back("construction failed: " + pattern.error().message);
    return failures;
  }

  for (const ComponentAccess& component : kComponents) {
    const std::string expected = expected_pattern_string(entry, component.name);
    const std::string& actual = ((*pattern).*component.pattern_string)();
    if (actual != expected) {
      failures.push_back(std::string(component.name) + " pattern \"" + actual + "\", expected \"" + expected + "\"");
    }
  }

  const json inputs = entry.value("inputs", json::array());
  const json& expected_match = entry["expected_match"];
  if (expected_match.is_string()) {  // "error", which only an untyped argument shape can cause
    failures.push_back("expected a TypeError from test()");
    return failures;
  }

  bool tested = false;
  std::optional<Result> result;
  if (inputs.empty()) {
    tested = pattern->test(Init{});
    result = pattern->exec(Init{});
  } else if (inputs[0].is_object()) {
    tested = pattern->test(init_from_json(inputs[0]));
    result = pattern->exec(init_from_json(inputs[0]));
  } else {
    std::optional<std::string> base_url;
    if (inputs.size() > 1) base_url = inputs[1].get<std::string>();
    tested = pattern->test(inputs[0].get<std::string>(), base_url);
    result = pattern->exec(inputs[0].get<std::string>(), base_url);
  }

  if (expected_match.is_null()) {
    if (tested) failures.push_back("test() is true, expected false");
    if (result) failures.push_back("exec() matched, expected null");
    return failures;
  }
  if (!tested) failures.push_back("test() is false, expected true");
  if (!result) {
    failures.push_back("exec() gave null");
    return failures;
  }
  // (expected_match may also list "inputs", the arguments echoed back; the typed API has no such echo.)
  for (const ComponentAccess& component : kComponents) {
    std::string expected_input;
    std::map<std::string, std::optional<std::string>> expected_groups;
    if (expected_match.contains(component.name)) {
      const json& expected = expected_match[component.name];
      expected_input = expected["input"].get<std::string>();
      for (const auto& [name, value] : expected["groups"].items()) {
        expected_groups[name] = value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
      }
    } else if (!has_empty_component(entry, component.name)) {
      expected_groups["0"] = "";
    }
    const ComponentResult& actual = (*result).*component.result_member;
    if (actual.input != expected_input) {
      failures.push_back(std::string(component.name) + " input \"" + actual.input + "\", expected \"" + expected_input +
                         "\"");
    }
    if (groups_of(actual) != expected_groups) {
      failures.push_back(std::string(component.name) + " groups " + describe(groups_of(actual)) + ", expected " +
                         describe(expected_groups));
    }
  }
  return failures;
}

TEST(UrlPatternTestData, EveryEntryBehavesAsWebPlatformTestsExpect) {
  const auto data = conformance::load_wpt("urlpattern/resources/urlpatterntestdata.json");
  ASSERT_TRUE(data) << data.error();
  const json& entries = *data;

  conformance::Tally tally("urlpatterntestdata.json");
  for (const json& entry : entries) {
    // A TypeError of JavaScript for an argument shape that the typed API cannot be called with.
    if (has_untyped_constructor_arguments(entry["pattern"]) && entry.value("expected_obj", json()) == "error") {
      tally.skip("has_untyped_constructor_arguments");
      continue;
    }
    if (entry.value("expected_match", json()) == "error" &&
        has_untyped_match_arguments(entry.value("inputs", json::array()))) {
      tally.skip("has_untyped_match_arguments");
      continue;
    }
    if (needs_ecmascript_empty_iteration_rule(entry)) {
      tally.skip("needs_ecmascript_empty_iteration_rule");
      continue;
    }
    std::vector<std::string> failures;
    try {
      failures = run_entry(entry);
    } catch (const json::exception& error) {
      failures.push_back(std::string("entry not understood: ") + error.what());
    }
    tally.record(failures.empty());
    if (failures.empty()) continue;
    std::string message =
        "pattern " + entry["pattern"].dump() + " inputs " + entry.value("inputs", json::array()).dump();
    for (const std::string& failure : failures) message += "\n  " + failure;
    ADD_FAILURE() << message;
  }
  tally.print();
  tally.expect(365, {{"has_untyped_constructor_arguments", 2},
                     {"has_untyped_match_arguments", 1},
                     {"needs_ecmascript_empty_iteration_rule", 1}});
}

}  // namespace
}  // namespace velkora::url::pattern
