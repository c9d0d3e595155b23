/*
 * Tests the URL library: parsing with and without a base, compared against expected
 * serializations, and the fields a parsed or new record reports. It also tests setters that refuse
 * or canonicalize values, the basic parser started at a given state, and percent encoding and
 * decoding. A refused setter value must leave the record equal to what it was. A state override
 * runs the parser over one component of an existing record.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "url/percent_encoding.h"
#include "url/url.h"

namespace velkora::url {
namespace {

struct ParseCase {
  const char* name;
  const char* input;
  const char* base;      // nullptr: no base
  const char* expected;  // nullptr: failure
};

// Gives gtest a readable description of a case, its input and base, in place of the default byte
// dump.
void PrintTo(const ParseCase& test, std::ostream* out) {
  *out << '"' << test.input << "\" base " << (test.base ? test.base : "none");
}

class UrlParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(UrlParsing, GivesTheExpectedSerialization) {
  const ParseCase& test = GetParam();
  std::optional<Url> base;
  // The base must itself parse; value() throws if it does not, rather than letting the case run
  // with no base.
  if (test.base) base = parse(test.base).value();
  const auto url = parse(test.input, base ? &*base : nullptr);
  if (!test.expected) {
    // The streamed href is evaluated only when the expectation fails, that is, when parsing
    // unexpectedly succeeded, so it shows what was produced.
    EXPECT_FALSE(url.has_value()) << url->href();
    return;
  }
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->href(), test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    OwnCases, UrlParsing,
    testing::Values(
        // Host and scheme are lower-cased; a default port is dropped, any other kept.
        ParseCase{"case_and_default_port", "HTTPS://APP.Velkora.EXAMPLE:443/App?Q=A#F", nullptr,
                  "https://app.velkora.example/App?Q=A#F"},
        ParseCase{"ws_default_port", "ws://h:80/", nullptr, "ws://h/"},
        ParseCase{"wss_keeps_port_80", "wss://h:80/", nullptr, "wss://h:80/"},
        ParseCase{"port_leading_zero", "https://h:08443", nullptr, "https://h:8443/"},
        ParseCase{"port_out_of_range", "https://h:65536/", nullptr, nullptr},
        // IPv4 in its shortened, hexadecimal and octal forms; out-of-range parts fail.
        ParseCase{"ipv4_single_number", "http://2130706433/", nullptr, "http://127.0.0.1/"},
        ParseCase{"ipv4_hex_part", "http://0x7F.1/", nullptr, "http://127.0.0.1/"},
        ParseCase{"ipv4_octal_parts", "http://0300.0250.0.01/", nullptr, "http://192.168.0.1/"},
        ParseCase{"ipv4_last_part_fills", "http://10.1.65535/", nullptr, "http://10.1.255.255/"},
        ParseCase{"ipv4_last_part_too_big", "http://10.1.65536/", nullptr, nullptr},
        ParseCase{"ipv4_five_parts", "http://1.2.3.4.5/", nullptr, nullptr},
        ParseCase{"ipv4_number_too_big", "http://4294967296/", nullptr, nullptr},
        ParseCase{"ipv4_huge_number", "http://999999999999999999999999999/", nullptr, nullptr},
        // IPv6 is compressed at its first longest run of zeros.
        ParseCase{"ipv6_compressed", "http://[0:0:1:0:0:0:0:1]/", nullptr, "http://[0:0:1::1]/"},
        ParseCase{"ipv6_with_ipv4", "http://[::FFFF:192.168.0.1]/", nullptr, "http://[::ffff:c0a8:1]/"},
        ParseCase{"ipv6_two_compressions", "http://[1::2::3]/", nullptr, nullptr},
        // Invalid UTF-8 counts as U+FFFD: encoded in a path, refused in a domain.
        ParseCase{"invalid_utf8_in_path",
                  "https://h/a\xFF"
                  "b?\xC3",
                  nullptr, "https://h/a%EF%BF%BDb?%EF%BF%BD"},
        ParseCase{"invalid_utf8_in_host", "https://h\xFF/", nullptr, nullptr},
        ParseCase{"idna_host",
                  "https://B\xC3\xBC"
                  "cher.example/",
                  nullptr, "https://xn--bcher-kva.example/"},
        // Relative references against the service's pages.
        ParseCase{"parent_path", "../muat-turun", "https://app.velkora.example/app/x?y#z",
                  "https://app.velkora.example/muat-turun"},
        ParseCase{"query_only", "?app=linux", "https://app.velkora.example/app",
                  "https://app.velkora.example/app?app=linux"},
        ParseCase{"scheme_relative", "//other.example", "https://app.velkora.example/app", "https://other.example/"},
        ParseCase{"relative_to_opaque", "x", "mailto:a@b", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlRecord, ServiceAddressHasTheExpectedRecord) {
  const auto url = parse("https://app.velkora.example/app?app=linux&appv=1.2.1");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_TRUE(url->is_special());
  EXPECT_EQ(url->host(), "app.velkora.example");
  // 443 is the default for https, so no port is stored.
  EXPECT_EQ(url->port(), std::nullopt);
  EXPECT_EQ(url->path(), "/app");
  EXPECT_EQ(url->query(), "app=linux&appv=1.2.1");
  EXPECT_EQ(url->fragment(), std::nullopt);
  EXPECT_EQ(url->origin(), "https://app.velkora.example");
  EXPECT_EQ(url->href(), "https://app.velkora.example/app?app=linux&appv=1.2.1");
}

TEST(UrlRecord, NullEmptyAndOpaqueFieldsAreTold) {
  // mailto has no host and an opaque path, so its origin is the string "null".
  const auto mail = parse("mailto:someone@example.org").value();
  EXPECT_EQ(mail.host(), std::nullopt);
  EXPECT_TRUE(mail.has_opaque_path());
  EXPECT_EQ(mail.path(), "someone@example.org");
  EXPECT_EQ(mail.origin(), "null");

  const auto file = parse("file:///tmp/x").value();
  // A file URL has an empty host, not a missing one.
  EXPECT_EQ(file.host(), "");
  EXPECT_FALSE(file.has_opaque_path());

  const auto empty_query = parse("https://h/?#").value();
  EXPECT_EQ(empty_query.query(), "");
  EXPECT_EQ(empty_query.fragment(), "");
  // search and hash give "" for both an empty and a missing part, while query and fragment tell
  // the two apart.
  EXPECT_EQ(empty_query.search(), "");
  EXPECT_EQ(empty_query.hash(), "");
  // Excluding the fragment drops the trailing '#', while the empty query's '?' stays.
  EXPECT_EQ(empty_query.serialize(ExcludeFragment::Yes), "https://h/?");
}

TEST(UrlRecord, NewRecordIsEmpty) {
  const Url url;
  EXPECT_EQ(url.scheme(), "");
  EXPECT_EQ(url.host(), std::nullopt);
  EXPECT_FALSE(url.has_opaque_path());
  EXPECT_EQ(url.path(), "");
  EXPECT_EQ(url.query(), std::nullopt);
  // An empty scheme and an empty path serialize to just the colon.
  EXPECT_EQ(url.href(), ":");

  // A record given a special scheme directly has no host yet, hence no tuple origin.
  Url scheme_only;
  scheme_only.set_scheme("https");
  EXPECT_EQ(scheme_only.origin(), "null");
}

TEST(UrlSetters, RefusedValueLeavesTheUrlUnchanged) {
  const Url original = parse("https://user:pw@h:8443/p?q#f").value();
  struct Case {
    const char* name;
    // A pointer to one of Url's setters, so every case can call a different setter the same way.
    bool (Url::*setter)(std::string_view);
    const char* value;
  };
  const Case cases[] = {
      {"port out of range", &Url::set_port, "65536"},
      {"port not a number", &Url::set_port, "x1"},
      {"host with a forbidden code point", &Url::set_host, "a<b"},
      {"empty host of a special URL", &Url::set_host, ""},
      {"hostname with a port", &Url::set_hostname, "h2:1"},
      {"scheme that is not special", &Url::set_protocol, "foo"},
      {"file scheme with credentials", &Url::set_protocol, "file"},
      {"scheme with a bad code point", &Url::set_protocol, "ht tp"},
  };
  for (const Case& test : cases) {
    Url url = original;
    // Each setter reports refusal by returning false, and the copy must still compare equal to the
    // original.
    EXPECT_FALSE((url.*test.setter)(test.value)) << test.name;
    EXPECT_EQ(url, original) << test.name;
  }
}

TEST(UrlSetters, GuardsOfTheStandardRefuse) {
  Url mail = parse("mailto:a@b").value();
  // A URL with an opaque path takes no host, path or username.
  EXPECT_FALSE(mail.set_host("h"));
  EXPECT_FALSE(mail.set_pathname("/x"));
  EXPECT_FALSE(mail.set_username("u"));

  Url file = parse("file:///p").value();
  // A file URL can hold neither a port nor credentials, and the href is unchanged.
  EXPECT_FALSE(file.set_port("1"));
  EXPECT_FALSE(file.set_password("p"));
  EXPECT_EQ(file.href(), "file:///p");
}

TEST(UrlSetters, AcceptedValuesAreCanonicalized) {
  Url url = parse("https://h/").value();
  EXPECT_TRUE(url.set_protocol("WSS"));
  EXPECT_TRUE(url.set_hostname("EXAMPLE.org"));
  EXPECT_TRUE(url.set_port("443"));  // the default port of wss
  EXPECT_TRUE(url.set_username("a b"));
  EXPECT_TRUE(url.set_pathname("/x/./y/../z"));
  // Leading '?' and '#' are stripped, and the spaces in user, query and fragment are
  // percent-encoded.
  EXPECT_TRUE(url.set_search("?q=a b"));
  EXPECT_TRUE(url.set_hash("#f g"));
  EXPECT_EQ(url.href(), "wss://a%20b@example.org/x/z?q=a%20b#f%20g");

  // A host is kept when the port after it is refused, as the JavaScript setter keeps it.
  Url partial = parse("http://h:8080/").value();
  // set_host returns true even though the port part was refused, and the old 8080 stays.
  EXPECT_TRUE(partial.set_host("example.com:99999"));
  EXPECT_EQ(partial.href(), "http://example.com:8080/");
}

// What a caller that canonicalizes one component does: the parser with a state override on a new record.
TEST(UrlBasicParse, StateOverrideOnANewRecord) {
  Url opaque;
  ASSERT_TRUE(basic_parse("Ex%41mple", opaque, State::Hostname).has_value());
  // The override parses only the host into a record that has no scheme.
  EXPECT_EQ(opaque.host(), "Ex%41mple");  // without a special scheme the host is opaque

  Url special;
  special.set_scheme("https");
  ASSERT_TRUE(basic_parse("Ex%41mple.ORG", special, State::Hostname).has_value());
  // With a special scheme the host is percent-decoded, %41 becoming A, and lower-cased.
  EXPECT_EQ(special.host(), "example.org");
  // The colon that would begin a port is refused under the Hostname override.
  EXPECT_FALSE(basic_parse("a:1", special, State::Hostname).has_value());

  Url port;
  port.set_scheme("https");
  ASSERT_TRUE(basic_parse("443", port, State::Port).has_value());
  // The default port is stored as no port at all, while 8080 is kept.
  EXPECT_EQ(port.port(), std::nullopt);
  ASSERT_TRUE(basic_parse("8080", port, State::Port).has_value());
  EXPECT_EQ(port.port(), 8080);
  EXPECT_FALSE(basic_parse("x", port, State::Port).has_value());

  Url path;
  ASSERT_TRUE(basic_parse("/a/./b/../c d", path, State::PathStart).has_value());
  // "." and "b/.." are removed and the space is encoded, giving /a/c%20d.
  EXPECT_EQ(path.path(), "/a/c%20d");

  Url scheme;
  ASSERT_TRUE(basic_parse("Web+App:", scheme, State::SchemeStart).has_value());
  EXPECT_EQ(scheme.scheme(), "web+app");
  // A scheme must begin with a letter, so "1x" fails.
  EXPECT_FALSE(basic_parse("1x:", scheme, State::SchemeStart).has_value());

  Url query;
  // The query is first set to empty so the Query state has one to append to. Under the override,
  // '#' is encoded rather than starting a fragment.
  query.set_query("");
  ASSERT_TRUE(basic_parse("a b#c", query, State::Query).has_value());
  EXPECT_EQ(query.query(), "a%20b%23c");
}

TEST(UrlPercentEncoding, DecodeKeepsMalformedEscapes) {
  // Valid escapes decode, %41 to A and %2f to /. The invalid %zz and the cut-off %4 are copied
  // unchanged.
  EXPECT_EQ(percent_decode("%41%2f%zz%4"), "A/%zz%4");
  EXPECT_EQ(utf8_percent_encode("a b&c/\xE2\x80\xA0", EncodeSet::Component), "a%20b%26c%2F%E2%80%A0");
  // The Path set leaves '&' and '/' as they are, while Component encodes both.
  EXPECT_EQ(utf8_percent_encode("a b&c/", EncodeSet::Path), "a%20b&c/");
}

}  // namespace
}  // namespace velkora::url
