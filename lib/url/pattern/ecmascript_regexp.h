#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "url/pattern/error.h"

namespace velkora::url::pattern {

// Rewrites an ECMAScript regular expression pattern, as the "v" (unicodeSets) flag reads it,
// into PCRE2 syntax (compiled with PCRE2_UTF) that matches the same strings with the same
// numbered captures. Syntax that ECMAScript rejects is rejected here, even where PCRE2 would
// accept it (recursion, possessive quantifiers, \H...). Semantics that differ between the two
// are spelled out: "." and \d \w \s \b take their ECMAScript meaning, "$" is the end of input,
// and class set operations (&&, --, nested classes) become lookarounds.
//
// https://tc39.es/ecma262/#sec-patterns
// Not supported (an error): \q{...} string literals and properties of strings in classes,
// the regexp modifiers (?ims-ims:...), and what PCRE2 itself cannot run (lookbehind of
// unbounded length, repeat counts above 65535). Property names are handed to PCRE2, which
// reads them more loosely than ECMAScript. Not emulated: ECMAScript refuses an iteration of an
// optional or repeated group that matches the empty string (the group stays undefined), where
// PCRE2 takes it and captures "".
struct TranslatedRegexp {
  std::string pattern;                     // PCRE2 syntax
  std::vector<std::string> capture_names;  // one per capturing group, "" when unnamed
};

[[nodiscard]] std::expected<TranslatedRegexp, Error> translate_ecmascript_regexp(std::string_view pattern);

}  // namespace velkora::url::pattern
