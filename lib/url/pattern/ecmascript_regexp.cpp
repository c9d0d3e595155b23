/*
 * Translates an ECMAScript regular expression, read with the "v" flag grammar, into PCRE2 syntax,
 * together with one name entry per capturing group. The UTF-8 pattern is decoded into code points.
 * Translator then counts every capturing group, so backreferences can be checked even when they
 * point forward. Next, a recursive-descent parser appends PCRE2 text to out_ term by term.
 * Character classes become interval sets written as hex escapes, with surrogates left out. Class
 * intersection and subtraction become lookaheads, and "$", "." and "\b" are rewritten to their
 * ECMAScript meaning. Every syntax error is returned as an Error whose message starts with
 * "Invalid regular expression".
 */
#include "url/pattern/ecmascript_regexp.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <vector>

#include "url/pattern/unicode.h"

namespace velkora::url::pattern {
namespace {

// Returned by peek past the end of the pattern. It lies above every code point, so no comparison
// with a pattern character can match it.
constexpr char32_t kEnd = 0xFFFFFFFF;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// PCRE2 limits repeat counts; ECMAScript does not.
constexpr unsigned long kMaxRepeat = 65535;

// One code point of any value (a lone surrogate never occurs in UTF-8 input).
constexpr std::string_view kAnyCodePoint = "[\\x{0}-\\x{d7ff}\\x{e000}-\\x{10ffff}]";
// Matches nothing; a group, so that a quantifier may follow it.
constexpr std::string_view kNothing = "(?:(?!))";
// ECMAScript "." without the "s" flag: anything but a line terminator.
constexpr std::string_view kDot = "[^\\n\\r\\x{2028}\\x{2029}]";
// The same code points as word_set. It is written out for the "\b" and "\B" lookarounds.
constexpr std::string_view kWordClass = "[0-9A-Z_a-z]";

// Inclusive at both ends, so a single code point c is {c, c}.
struct Interval {
  char32_t first;
  char32_t last;
};
using IntervalSet = std::vector<Interval>;

// https://tc39.es/ecma262/#sec-compiletocharset (CharacterClassEscape)
[[nodiscard]] IntervalSet digit_set() { return {{'0', '9'}}; }
[[nodiscard]] IntervalSet word_set() { return {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}; }
// WhiteSpace and LineTerminator.
[[nodiscard]] IntervalSet space_set() {
  // Each pair is an inclusive range, so {0x09, 0x0D} covers tab through carriage return.
  return {{0x09, 0x0D},     {0x20, 0x20},     {0xA0, 0xA0},     {0x1680, 0x1680}, {0x2000, 0x200A},
          {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};
}

// Sorts the intervals, then merges any that overlap or touch. For example {'a','c'} and {'d','f'}
// become {'a','f'}, because 'd' is at most 'c' + 1.
[[nodiscard]] IntervalSet normalize(IntervalSet set) {
  std::sort(set.begin(), set.end(), [](const Interval& a, const Interval& b) { return a.first < b.first; });
  IntervalSet merged;
  for (const Interval& interval : set) {
    if (!merged.empty() && interval.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, interval.last);
    } else {
      merged.push_back(interval);
    }
  }
  return merged;
}

// Emits the gaps between the normalized intervals, plus the tail up to U+10FFFF. The digit set
// {'0','9'} becomes {0,0x2F} and {0x3A,0x10FFFF}. The surrogates stay in the result, and
// class_body drops them later.
[[nodiscard]] IntervalSet complement(const IntervalSet& set) {
  IntervalSet result;
  char32_t next = 0;
  for (const Interval& interval : normalize(set)) {
    if (interval.first > next) result.push_back({next, interval.first - 1});
    next = interval.last + 1;
  }
  if (next <= kMaxCodePoint) result.push_back({next, kMaxCodePoint});
  return result;
}

// Writes lowercase hex digits without padding, so 0x2028 becomes "\x{2028}". Eight characters are
// enough for any char32_t value.
[[nodiscard]] std::string hex_escape(char32_t code_point) {
  char digits[8];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), static_cast<std::uint32_t>(code_point), 16).ptr;
  return "\\x{" + std::string(digits, end) + "}";
}

[[nodiscard]] bool is_surrogate(char32_t code_point) {
  return code_point >= kFirstSurrogate && code_point <= kLastSurrogate;
}

// The body of a PCRE2 class for a set, without the surrogates that UTF mode cannot name.
[[nodiscard]] std::string class_body(const IntervalSet& set) {
  std::string body;
  const auto append = [&body](char32_t first, char32_t last) {
    body += hex_escape(first);
    if (last != first) body += "-" + hex_escape(last);
  };
  // An interval that straddles the surrogate block is split around it, and one that lies wholly
  // inside the block is dropped. For example, {0,0x10FFFF} becomes
  // "\x{0}-\x{d7ff}\x{e000}-\x{10ffff}".
  for (const Interval& interval : normalize(set)) {
    if (interval.last < kFirstSurrogate || interval.first > kLastSurrogate) {
      append(interval.first, interval.last);
      continue;
    }
    if (interval.first < kFirstSurrogate) append(interval.first, kFirstSurrogate - 1);
    if (interval.last > kLastSurrogate) append(kLastSurrogate + 1, interval.last);
  }
  return body;
}

[[nodiscard]] std::string set_fragment(const IntervalSet& set) {
  const std::string body = class_body(set);
  // An empty set cannot be written as "[]", so a group that never matches is used instead.
  return body.empty() ? std::string(kNothing) : "[" + body + "]";
}

[[nodiscard]] std::string literal(char32_t code_point) {
  if (is_surrogate(code_point)) return std::string(kNothing);
  // ASCII letters and digits are copied unchanged. Everything else is hex-escaped, so no literal
  // can take on a PCRE2 meta meaning.
  if ((code_point >= '0' && code_point <= '9') || (code_point >= 'A' && code_point <= 'Z') ||
      (code_point >= 'a' && code_point <= 'z')) {
    return std::string(1, static_cast<char>(code_point));
  }
  return hex_escape(code_point);
}

[[nodiscard]] bool is_hex_digit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

[[nodiscard]] char32_t hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

[[nodiscard]] bool is_in(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// https://tc39.es/ecma262/#prod-SyntaxCharacter
constexpr std::u32string_view kSyntaxCharacters = U"^$\\.*+?()[]{}|";
// https://tc39.es/ecma262/#prod-ClassSetSyntaxCharacter
constexpr std::u32string_view kClassSetSyntaxCharacters = U"()[]{}/-\\|";
// https://tc39.es/ecma262/#prod-ClassSetReservedPunctuator
constexpr std::u32string_view kClassSetReservedPunctuators = U"&-!#%,:;<=>@`~";
// https://tc39.es/ecma262/#prod-ClassSetReservedDoublePunctuator (each doubled)
constexpr std::u32string_view kDoublePunctuatorCharacters = U"&!#$%*+,.:;<=>?@^`~";

// Class context adds "\b" as backspace and accepts the class-only reserved punctuators as identity
// escapes.
enum class EscapeContext { Atom, Class };

// What one operand of a class stands for: a set of code points, a property escape, or a
// nested class already written as a one-code-point PCRE2 fragment.
struct ClassOperand {
  // At most one of set, property and nested is filled by class_operand. fragment checks nested
  // first, then property.
  IntervalSet set;
  std::string property;
  std::string nested;
  // True only for an "a-z" range. A range may not start a set operation.
  bool is_range = false;

  [[nodiscard]] std::string fragment() const {
    if (!nested.empty()) return nested;
    if (!property.empty()) return property;
    return set_fragment(set);
  }
};

// The members of a class union, gathered so that plain code points share one PCRE2 class.
struct ClassUnion {
  IntervalSet set;
  std::vector<std::string> properties;
  std::vector<std::string> nested;

  // Plain sets are simply appended. class_body normalizes them later, so overlapping members such
  // as "a-c" and "b" are allowed.
  void add(ClassOperand operand) {
    if (!operand.nested.empty()) {
      nested.push_back(std::move(operand.nested));
    } else if (!operand.property.empty()) {
      properties.push_back(std::move(operand.property));
    } else {
      set.insert(set.end(), operand.set.begin(), operand.set.end());
    }
  }

  [[nodiscard]] std::string fragment(bool negated) const {
    std::string body = class_body(set);
    for (const std::string& property : properties) body += property;
    if (nested.empty()) {
      // An empty union matches nothing. Negated, it matches any code point, so "[^]" behaves like
      // any code point.
      if (body.empty()) return negated ? std::string(kAnyCodePoint) : std::string(kNothing);
      return (negated ? "[^" : "[") + body + "]";
    }
    // Each nested class matches exactly one code point, so they are joined as alternatives beside
    // one class for the plain members.
    std::string alternatives = body.empty() ? "" : "[" + body + "]";
    for (const std::string& member : nested) {
      if (!alternatives.empty()) alternatives += "|";
      alternatives += member;
    }
    return negate_if("(?:" + alternatives + ")", negated);
  }

  [[nodiscard]] static std::string negate_if(std::string fragment, bool negated) {
    if (!negated) return fragment;
    // Consumes one code point that the fragment does not match there. This is correct only because
    // every class fragment matches exactly one code point.
    return "(?:(?!" + fragment + ")" + std::string(kAnyCodePoint) + ")";
  }
};

class Translator {
 public:
  explicit Translator(std::u32string pattern) : pattern_(std::move(pattern)) {}

  [[nodiscard]] std::expected<TranslatedRegexp, Error> run();

 private:
  using Step = std::expected<void, Error>;

  // Returning kEnd past the end lets callers look ahead without checking bounds first.
  [[nodiscard]] char32_t peek(std::size_t ahead = 0) const {
    return position_ + ahead < pattern_.size() ? pattern_[position_ + ahead] : kEnd;
  }
  [[nodiscard]] bool at_end() const { return position_ >= pattern_.size(); }
  [[nodiscard]] bool starts_with(std::u32string_view text) const {
    return std::u32string_view(pattern_).substr(position_).starts_with(text);
  }
  bool consume(char32_t c) {
    if (peek() != c) return false;
    ++position_;
    return true;
  }
  [[nodiscard]] std::unexpected<Error> fail(std::string_view what) const {
    return std::unexpected(Error{"Invalid regular expression: " + std::string(what)});
  }

  void collect_capturing_groups();
  [[nodiscard]] Step disjunction();
  [[nodiscard]] Step alternative();
  [[nodiscard]] Step term();
  [[nodiscard]] Step group();
  [[nodiscard]] Step quantifier();
  [[nodiscard]] Step forbid_quantifier();
  [[nodiscard]] Step atom_escape();
  [[nodiscard]] Step backreference();
  [[nodiscard]] std::expected<char32_t, Error> character_escape(EscapeContext context);
  [[nodiscard]] std::expected<char32_t, Error> unicode_escape();
  [[nodiscard]] std::expected<std::string, Error> property_escape(bool negated);
  [[nodiscard]] std::expected<std::string, Error> group_name();
  [[nodiscard]] std::expected<unsigned long, Error> decimal_digits();
  [[nodiscard]] std::expected<std::string, Error> character_class();
  [[nodiscard]] std::expected<std::string, Error> class_contents(bool negated);
  [[nodiscard]] std::expected<ClassOperand, Error> class_operand(bool allow_range);
  [[nodiscard]] std::expected<char32_t, Error> class_set_character();

  std::u32string pattern_;
  std::size_t position_ = 0;
  std::string out_;
  // Filled before parsing starts. Entry i belongs to group i + 1, which lets backreference map a
  // name to a number.
  std::vector<std::string> group_names_;  // one per capturing group, "" when unnamed
  // Filled while parsing, to reject a second group with the same name.
  std::set<std::string> seen_names_;
};

std::expected<TranslatedRegexp, Error> Translator::run() {
  collect_capturing_groups();
  if (auto step = disjunction(); !step) return std::unexpected(step.error());
  // disjunction stops only at the end of the pattern or at ")", so anything left over is an
  // unmatched ")".
  if (!at_end()) return fail("unmatched \")\"");
  return TranslatedRegexp{std::move(out_), std::move(group_names_)};
}

// Capturing groups are numbered in the order their "(" appear; backreferences may point
// forward, so the groups are counted before the pattern is read.
void Translator::collect_capturing_groups() {
  // Escapes are skipped and class nesting is tracked, so "\(" and a "(" inside "[...]" are not
  // counted. A "[" inside a class nests, as the "v" grammar allows.
  int class_depth = 0;
  for (std::size_t i = 0; i < pattern_.size(); ++i) {
    const char32_t c = pattern_[i];
    if (c == '\\') {
      ++i;
    } else if (class_depth > 0) {
      if (c == '[') ++class_depth;
      if (c == ']') --class_depth;
    } else if (c == '[') {
      class_depth = 1;
    } else if (c == '(') {
      const auto at = [this](std::size_t index) { return index < pattern_.size() ? pattern_[index] : kEnd; };
      if (at(i + 1) != '?') {
        group_names_.emplace_back();
      } else if (at(i + 2) == '<' && at(i + 3) != '=' && at(i + 3) != '!') {
        std::string name;
        // The name is copied up to ">" without checks. group() validates it later, when it parses
        // the group.
        for (std::size_t j = i + 3; j < pattern_.size() && pattern_[j] != '>'; ++j)
          append_code_point(name, pattern_[j]);
        group_names_.push_back(std::move(name));
      }
    }
  }
}

// https://tc39.es/ecma262/#prod-Disjunction
Translator::Step Translator::disjunction() {
  if (auto step = alternative(); !step) return step;
  while (consume('|')) {
    out_ += '|';
    if (auto step = alternative(); !step) return step;
  }
  return {};
}

// https://tc39.es/ecma262/#prod-Alternative
Translator::Step Translator::alternative() {
  // An alternative may be empty, so "a|" and "()" are accepted.
  while (!at_end() && peek() != '|' && peek() != ')') {
    if (auto step = term(); !step) return step;
  }
  return {};
}

// https://tc39.es/ecma262/#prod-Term
Translator::Step Translator::term() {
  const char32_t c = peek();
  switch (c) {
    case '^':
      ++position_;
      out_ += '^';
      return forbid_quantifier();
    case '$':
      ++position_;
      // "\z" matches only at the very end of the subject, which is what ECMAScript "$" means
      // without the "m" flag.
      out_ += "\\z";
      return forbid_quantifier();
    case '\\':
      if (peek(1) == 'b' || peek(1) == 'B') {
        const std::string word(kWordClass);
        // "\b" matches where exactly one side of the position is a word character. "\B" matches
        // where both sides are, or neither is. Both use the ASCII word class.
        out_ += peek(1) == 'b' ? "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))"
                               : "(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + "))";
        position_ += 2;
        return forbid_quantifier();
      }
      ++position_;
      if (auto step = atom_escape(); !step) return step;
      return quantifier();
    case '(':
      return group();
    case '.':
      ++position_;
      out_ += kDot;
      return quantifier();
    case '[': {
      auto fragment = character_class();
      if (!fragment) return std::unexpected(fragment.error());
      out_ += *fragment;
      return quantifier();
    }
    case '*':
    case '+':
    case '?':
    case '{':
      // A quantifier at the start of a term has nothing before it to repeat.
      return fail("nothing to repeat");
    case ']':
    case '}':
      return fail("lone quantifier bracket");
    default:
      ++position_;
      out_ += literal(c);
      return quantifier();
  }
}

// https://tc39.es/ecma262/#prod-Atom (the groups) and the lookaround assertions
Translator::Step Translator::group() {
  // Writes the opening, translates the inner disjunction, and then requires the closing ")".
  const auto body = [this](std::string_view open) -> Step {
    out_ += open;
    if (auto step = disjunction(); !step) return step;
    if (!consume(')')) return fail("unterminated group");
    out_ += ')';
    return {};
  };
  // ECMAScript in Unicode mode does not allow a quantifier after a lookaround, so
  // forbid_quantifier follows it.
  for (const std::u32string_view lookaround : {U"(?=", U"(?!", U"(?<=", U"(?<!"}) {
    if (starts_with(lookaround)) {
      position_ += lookaround.size();
      std::string open;
      // The lookaround text is ASCII, so narrowing each code point to char is exact.
      for (const char32_t c : lookaround) open += static_cast<char>(c);
      if (auto step = body(open); !step) return step;
      return forbid_quantifier();
    }
  }
  if (starts_with(U"(?:")) {
    position_ += 3;
    if (auto step = body("(?:"); !step) return step;
    return quantifier();
  }
  if (starts_with(U"(?<")) {
    position_ += 3;
    auto name = group_name();
    if (!name) return std::unexpected(name.error());
    if (!seen_names_.insert(*name).second) return fail("duplicate capture group name");
    // Named groups are numbered like the others; a plain group keeps PCRE2's name rules out.
    if (auto step = body("("); !step) return step;
    return quantifier();
  }
  // Any other "(?" form, such as inline flag modifiers, is rejected.
  if (starts_with(U"(?")) return fail("invalid group");
  ++position_;
  if (auto step = body("("); !step) return step;
  return quantifier();
}

// https://tc39.es/ecma262/#prod-GroupName
std::expected<std::string, Error> Translator::group_name() {
  // Empty input such as "(?<>" fails after the loop, because the name is empty. A pattern that
  // ends inside the name fails on kEnd.
  std::string name;
  bool first = true;
  while (!consume('>')) {
    const char32_t c = peek();
    if (c == kEnd) return fail("invalid capture group name");
    if (first ? !is_identifier_start(c) : !is_identifier_part(c)) return fail("invalid capture group name");
    append_code_point(name, c);
    ++position_;
    first = false;
  }
  if (name.empty()) return fail("invalid capture group name");
  return name;
}

// https://tc39.es/ecma262/#prod-Quantifier
Translator::Step Translator::quantifier() {
  const char32_t c = peek();
  if (c == '*' || c == '+' || c == '?') {
    ++position_;
    out_ += static_cast<char>(c);
  } else if (c == '{') {
    ++position_;
    auto minimum = decimal_digits();
    if (!minimum) return fail("incomplete quantifier");
    // An optional maximum that is empty means no upper bound. "{2}" keeps 2 as the maximum, and
    // "{2,}" clears it.
    std::optional<unsigned long> maximum = *minimum;
    if (consume(',')) {
      maximum.reset();
      if (is_ascii_digit(peek())) {
        auto value = decimal_digits();
        if (!value) return std::unexpected(value.error());
        maximum = *value;
      }
    }
    if (!consume('}')) return fail("incomplete quantifier");
    if (maximum && *maximum < *minimum) return fail("numbers out of order in {} quantifier");
    // Counts are capped because PCRE2 limits them. decimal_digits saturates at kMaxRepeat + 1 so
    // that larger numbers fail here instead of overflowing.
    if (*minimum > kMaxRepeat || (maximum && *maximum > kMaxRepeat)) return fail("repeat count too large");
    out_ += "{" + std::to_string(*minimum);
    if (!maximum) {
      out_ += ",";
    } else if (*maximum != *minimum) {
      out_ += "," + std::to_string(*maximum);
    }
    out_ += "}";
  } else {
    return {};
  }
  // A "?" after a quantifier makes it lazy, in both syntaxes.
  if (consume('?')) out_ += '?';
  return {};
}

// Rejects a quantifier after an assertion, such as "^*" or "\b+".
Translator::Step Translator::forbid_quantifier() {
  const char32_t c = peek();
  if (c == '*' || c == '+' || c == '?' || c == '{') return fail("nothing to repeat");
  return {};
}

std::expected<unsigned long, Error> Translator::decimal_digits() {
  if (!is_ascii_digit(peek())) return fail("expected a number");
  unsigned long value = 0;
  while (is_ascii_digit(peek())) {
    // "99999999999" saturates to 65536. That then fails the repeat limit, or the group-count check
    // in backreference.
    value = std::min<unsigned long>(value * 10 + (peek() - '0'), kMaxRepeat + 1);
    ++position_;
  }
  return value;
}

// https://tc39.es/ecma262/#prod-AtomEscape (after the "\")
Translator::Step Translator::atom_escape() {
  const char32_t c = peek();
  switch (c) {
    case 'd':
    case 'D':
    case 's':
    case 'S':
    case 'w':
    case 'W': {
      ++position_;
      // "\d", "\s" and "\w" become explicit interval classes, and the uppercase forms use the
      // complement. The class escapes therefore keep their ECMAScript sets.
      IntervalSet set = c == 'd' || c == 'D' ? digit_set() : c == 's' || c == 'S' ? space_set() : word_set();
      if (c == 'D' || c == 'S' || c == 'W') set = complement(set);
      out_ += set_fragment(set);
      return {};
    }
    case 'p':
    case 'P': {
      ++position_;
      auto property = property_escape(c == 'P');
      if (!property) return std::unexpected(property.error());
      out_ += *property;
      return {};
    }
    case 'k':
      return backreference();
    default:
      break;
  }
  // "1" to "9" start a numbered backreference. "\0" is handled by character_escape.
  if (c >= '1' && c <= '9') return backreference();
  auto code_point = character_escape(EscapeContext::Atom);
  if (!code_point) return std::unexpected(code_point.error());
  out_ += literal(*code_point);
  return {};
}

// https://tc39.es/ecma262/#prod-DecimalEscape and \k<name>
Translator::Step Translator::backreference() {
  std::size_t number = 0;
  if (consume('k')) {
    if (!consume('<')) return fail("invalid named reference");
    auto name = group_name();
    if (!name) return std::unexpected(name.error());
    // Looks the name up in the list built before parsing, so a forward reference also resolves. In
    // "(a)(?<x>b)\k<x>", "x" is entry 1, which gives group 2.
    const auto found = std::find(group_names_.begin(), group_names_.end(), *name);
    if (found == group_names_.end()) return fail("invalid named capture referenced");
    number = static_cast<std::size_t>(found - group_names_.begin()) + 1;
  } else {
    auto value = decimal_digits();
    if (!value) return std::unexpected(value.error());
    number = *value;
    // A number above the group count fails, so "\2" with only one group is an error.
    if (number > group_names_.size()) return fail("invalid escape");
  }
  // Braces end the number, so a digit written after the backreference stays a literal.
  out_ += "\\g{" + std::to_string(number) + "}";
  return {};
}

// https://tc39.es/ecma262/#prod-CharacterEscape, and in classes the ClassSetCharacter escapes
std::expected<char32_t, Error> Translator::character_escape(EscapeContext context) {
  const char32_t c = peek();
  if (c == kEnd) return fail("\\ at end of pattern");
  ++position_;
  switch (c) {
    case 'f':
      return 0x0C;
    case 'n':
      return 0x0A;
    case 'r':
      return 0x0D;
    case 't':
      return 0x09;
    case 'v':
      return 0x0B;
    case 'c': {
      const char32_t letter = peek();
      if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
        return fail("invalid unicode escape");
      ++position_;
      // The letter modulo 32 gives the control code. "\cJ" is 74 % 32 = 10, a line feed.
      return letter % 32;
    }
    case '0':
      // "\0" followed by a digit would be an octal escape, which Unicode mode does not allow.
      if (is_ascii_digit(peek())) return fail("invalid decimal escape");
      return 0;
    case 'x': {
      if (!is_hex_digit(peek()) || !is_hex_digit(peek(1))) return fail("invalid escape");
      const char32_t value = hex_value(peek()) * 16 + hex_value(peek(1));
      position_ += 2;
      return value;
    }
    case 'u':
      return unicode_escape();
    case 'b':
      // Outside a class, "\b" is handled by term and never reaches this point. Here it falls
      // through to fail.
      if (context == EscapeContext::Class) return 0x08;
      break;
    default:
      break;
  }
  // Identity escapes: only syntax characters and "/" may be escaped to stand for themselves.
  if (is_in(c, kSyntaxCharacters) || c == '/') return c;
  if (context == EscapeContext::Class && is_in(c, kClassSetReservedPunctuators)) return c;
  return fail("invalid escape");
}

// https://tc39.es/ecma262/#prod-RegExpUnicodeEscapeSequence (after the "u")
std::expected<char32_t, Error> Translator::unicode_escape() {
  if (consume('{')) {
    char32_t value = 0;
    bool any = false;
    while (is_hex_digit(peek())) {
      value = value * 16 + hex_value(peek());
      if (value > kMaxCodePoint) return fail("invalid unicode escape");
      ++position_;
      any = true;
    }
    if (!any || !consume('}')) return fail("invalid unicode escape");
    return value;
  }
  const auto four_hex_digits = [this](std::size_t at) -> std::optional<char32_t> {
    char32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      if (!is_hex_digit(peek(at + i))) return std::nullopt;
      value = value * 16 + hex_value(peek(at + i));
    }
    return value;
  };
  const std::optional<char32_t> lead = four_hex_digits(0);
  if (!lead) return fail("invalid unicode escape");
  position_ += 4;
  // A surrogate pair written as two escapes is one code point.
  if (*lead >= 0xD800 && *lead <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
    const std::optional<char32_t> trail = four_hex_digits(2);
    if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
      position_ += 6;
      return 0x10000 + ((*lead - 0xD800) << 10) + (*trail - 0xDC00);
    }
  }
  return *lead;
}

// https://tc39.es/ecma262/#prod-UnicodePropertyValueExpression (after the "p" or "P")
std::expected<std::string, Error> Translator::property_escape(bool negated) {
  if (!consume('{')) return fail("invalid property name");
  std::string name;
  std::string value;
  bool seen_equals = false;
  while (!consume('}')) {
    const char32_t c = peek();
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '_';
    // Only the first "=" splits the name from the value. A second "=", or any character that is
    // not an ASCII letter, digit or "_", fails.
    if (c == '=' && !seen_equals) {
      seen_equals = true;
    } else if (word) {
      (seen_equals ? value : name) += static_cast<char>(c);
    } else {
      return fail("invalid property name");
    }
    ++position_;
  }
  std::string pcre_name;
  // With no "=" the name passes through unchanged. Script and Script_Extensions values get PCRE2's
  // "sc:" and "scx:" prefixes, so "\p{sc=Greek}" becomes "\p{sc:Greek}".
  if (!seen_equals) {
    pcre_name = name;  // a General_Category value or a binary property
  } else if (name == "General_Category" || name == "gc") {
    pcre_name = value;
  } else if (name == "Script" || name == "sc") {
    pcre_name = "sc:" + value;
  } else if (name == "Script_Extensions" || name == "scx") {
    pcre_name = "scx:" + value;
  } else {
    return fail("invalid property name");
  }
  // Rejects "\p{}" and "\p{gc=}". Property names and values are otherwise passed to PCRE2
  // unchecked.
  if (name.empty() || (seen_equals && value.empty())) return fail("invalid property name");
  return (negated ? "\\P{" : "\\p{") + pcre_name + "}";
}

// https://tc39.es/ecma262/#prod-CharacterClass (the "v" flag grammar)
std::expected<std::string, Error> Translator::character_class() {
  ++position_;  // "["
  const bool negated = consume('^');
  auto fragment = class_contents(negated);
  if (!fragment) return fragment;
  if (!consume(']')) return fail("unterminated character class");
  return fragment;
}

// https://tc39.es/ecma262/#prod-ClassSetExpression
std::expected<std::string, Error> Translator::class_contents(bool negated) {
  // Handles "[]" and "[^]" without reading an operand.
  if (peek() == ']') return ClassUnion{}.fragment(negated);
  auto first = class_operand(true);
  if (!first) return std::unexpected(first.error());

  // ClassIntersection and ClassSubtraction: every further operand must hold (&&) or must not
  // hold (--) at the same position, then the first operand takes the code point.
  for (const std::u32string_view op : {U"&&", U"--"}) {
    if (!starts_with(op)) continue;
    if (first->is_range) return fail("invalid set operation in character class");
    std::string conditions;
    while (starts_with(op)) {
      position_ += 2;
      // "&&&" is reserved, so a third "&" right after the operator is an error.
      if (op == U"&&" && peek() == '&') return fail("invalid set operation in character class");
      auto operand = class_operand(false);
      if (!operand) return std::unexpected(operand.error());
      conditions += (op == U"&&" ? "(?=" : "(?!") + operand->fragment() + ")";
    }
    if (peek() != ']') return fail("invalid set operation in character class");
    return ClassUnion::negate_if("(?:" + conditions + first->fragment() + ")", negated);
  }

  // ClassUnion.
  ClassUnion members;
  members.add(std::move(*first));
  while (peek() != ']') {
    if (at_end()) return fail("unterminated character class");
    // An operator after two or more union members is not allowed, as in "[ab&&c]".
    if (starts_with(U"&&") || starts_with(U"--")) return fail("invalid set operation in character class");
    auto operand = class_operand(true);
    if (!operand) return std::unexpected(operand.error());
    members.add(std::move(*operand));
  }
  return members.fragment(negated);
}

// https://tc39.es/ecma262/#prod-ClassSetOperand, or a ClassSetRange where a union allows one
std::expected<ClassOperand, Error> Translator::class_operand(bool allow_range) {
  if (at_end()) return fail("unterminated character class");
  if (peek() == '[') {
    ++position_;
    const bool negated = consume('^');
    auto fragment = class_contents(negated);
    if (!fragment) return std::unexpected(fragment.error());
    if (!consume(']')) return fail("unterminated character class");
    // The nested fragment matches one code point. The parent keeps it whole as an alternative or a
    // condition.
    return ClassOperand{{}, {}, std::move(*fragment), false};
  }
  if (peek() == '\\') {
    const char32_t c = peek(1);
    if (is_in(c, U"dDsSwW")) {
      position_ += 2;
      IntervalSet set = c == 'd' || c == 'D' ? digit_set() : c == 's' || c == 'S' ? space_set() : word_set();
      if (c == 'D' || c == 'S' || c == 'W') set = complement(set);
      return ClassOperand{std::move(set), {}, {}, false};
    }
    if (c == 'p' || c == 'P') {
      position_ += 2;
      auto property = property_escape(c == 'P');
      if (!property) return std::unexpected(property.error());
      return ClassOperand{{}, std::move(*property), {}, false};
    }
    // The "\q{...}" string syntax could match more than one code point, which the fragments here
    // cannot express.
    if (c == 'q') return fail("string literals in character classes are not supported");
  }
  auto first = class_set_character();
  if (!first) return std::unexpected(first.error());
  // "a--b" is a subtraction, not a range, so a "-" followed by another "-" does not start a range.
  if (allow_range && peek() == '-' && peek(1) != '-') {
    ++position_;
    auto last = class_set_character();
    if (!last) return std::unexpected(last.error());
    if (*last < *first) return fail("range out of order in character class");
    return ClassOperand{{{*first, *last}}, {}, {}, true};
  }
  return ClassOperand{{{*first, *first}}, {}, {}, false};
}

// https://tc39.es/ecma262/#prod-ClassSetCharacter
std::expected<char32_t, Error> Translator::class_set_character() {
  const char32_t c = peek();
  if (c == kEnd) return fail("unterminated character class");
  if (c == '\\') {
    ++position_;
    return character_escape(EscapeContext::Class);
  }
  // In the "v" grammar these characters must be escaped inside a class.
  if (is_in(c, kClassSetSyntaxCharacters)) return fail("invalid character in character class");
  // Doubled punctuators such as "!!" are reserved for future class syntax.
  if (is_in(c, kDoublePunctuatorCharacters) && peek(1) == c) return fail("invalid set operation in character class");
  ++position_;
  return c;
}

[[nodiscard]] std::u32string decode(std::string_view text) {
  std::u32string result;
  // Advances by each decoded length, so the result holds one entry per code point that
  // decode_code_point reads.
  for (std::size_t offset = 0; offset < text.size();) {
    const DecodedCodePoint decoded = decode_code_point(text, offset);
    result.push_back(decoded.value);
    offset += decoded.length;
  }
  return result;
}

}  // namespace

std::expected<TranslatedRegexp, Error> translate_ecmascript_regexp(std::string_view pattern) {
  return Translator(decode(pattern)).run();
}

}  // namespace velkora::url::pattern
