#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velkora::platform::gtk {

// Texts on their way to desktop services over the session bus. A message over the bus's
// limit makes the bus drop the connection, and a service that reads markup or mnemonics
// would turn a page's text into something else: each text is bounded, then escaped for
// the protocol that reads it, so it shows exactly as sent.

// Longest tray label or tooltip, and longest notification title and body, in bytes.
inline constexpr std::size_t kMaxLabelBytes = 256;
inline constexpr std::size_t kMaxTitleBytes = 256;
inline constexpr std::size_t kMaxBodyBytes = 4096;

// `text` when it fits in `max_bytes`; otherwise its longest start of whole UTF-8 characters
// that leaves room for "…", followed by "…". `max_bytes` is at least the ellipsis' 3 bytes.
[[nodiscard]] std::string cut_text(std::string_view text, std::size_t max_bytes);

// `text` cut to `max_bytes` and made valid UTF-8 (a bus string must be); a byte that is not
// UTF-8 becomes U+FFFD.
[[nodiscard]] std::string bus_text(std::string_view text, std::size_t max_bytes);

// For a notification server that reads body markup: "&", "<" and ">" as entities.
[[nodiscard]] std::string escape_body_markup(std::string_view text);

// For a menu label, where "_" marks the next character as the mnemonic: every "_" doubled.
[[nodiscard]] std::string escape_mnemonics(std::string_view text);

}  // namespace velkora::platform::gtk
