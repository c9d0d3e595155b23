#include "src/main/title_badges.h"

#include <charconv>
#include <string>

#include "platform/json_text.h"
#include "src/main/state.h"
#include "src/main/views.h"

namespace velkora::shell {

namespace {

// The length in bytes of the Unicode White_Space character at the start of `text`, or 0.
std::size_t white_space_length(std::string_view text) {
  if (text.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = byte(0);
  if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ') return 1;
  if (c == 0xC2 && text.size() >= 2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (text.size() < 3) return 0;
  std::uint32_t cp = 0;
  if ((c & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80) {
    cp = (c & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
  }
  bool space = cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
               cp == 0x205F || cp == 0x3000;
  return space ? 3 : 0;
}

// `text` without the white space at its end.
std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    bool trimmed = false;
    for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      if (text.size() >= n && white_space_length(text.substr(text.size() - n)) == n) {
        text.remove_suffix(n);
        trimmed = true;
        break;
      }
    }
    if (!trimmed) break;
  }
  return text;
}

std::string_view trim_start(std::string_view text) {
  while (std::size_t n = white_space_length(text)) text.remove_prefix(n);
  return text;
}

}  // namespace

std::uint32_t unread_from_title(std::string_view title) {
  // A count is only read after a "(" that follows any leading white space.
  std::string_view rest = trim_start(title);
  if (rest.empty() || rest.front() != '(') return 0;
  rest.remove_prefix(1);
  // It runs to the first ")", or to the end when there is none.
  if (auto close = rest.find(')'); close != std::string_view::npos) rest = rest.substr(0, close);
  // White space off both ends, then every trailing "+".
  rest = trim_end(trim_start(rest));
  while (!rest.empty() && rest.back() == '+') rest.remove_suffix(1);
  // What is left must be an unsigned 32-bit decimal, with at most one leading "+".
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  if (rest.empty()) return 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return 0;
  }
  std::uint32_t count = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
  if (ec != std::errc{} || end != rest.data() + rest.size()) return 0;
  return count;
}

std::string set_badge_script(std::string_view rail_id, std::uint32_t count) {
  return "window.setBadge && window.setBadge(" + platform::json_string(rail_id) + ", " + std::to_string(count) + ")";
}

void record_badge(platform::AppHandle& app, std::string_view rail_id, std::uint32_t count) {
  app.state<Badges>().with([&](Badges& badges) { badges.counts.insert_or_assign(std::string(rail_id), count); });
}

void on_title_changed(platform::AppHandle& app, std::string_view link_id, std::string_view title) {
  std::uint32_t count = unread_from_title(title);
  record_badge(app, link_id, count);
  eval_rail(app, set_badge_script(link_id, count));
}

}  // namespace velkora::shell
