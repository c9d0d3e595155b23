#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace velkora::context {

// One embedded page: its key ("/" + its path in the page folder) and its stored
// bytes, one complete Brotli stream that lives in the executable's constant data.
struct AssetEntry {
  std::string key;
  std::span<const std::uint8_t> stored;
};

// The pages fixed at build time and the hashes a content-security policy would allow.
// Copying a table copies the entry list; the page data itself is never copied.
struct AssetTable {
  std::vector<AssetEntry> entries;
  std::vector<std::string> global_hashes;
  std::map<std::string, std::vector<std::string>, std::less<>> page_hashes;
};

// The table generated from dist/ when the program is built.
[[nodiscard]] const AssetTable& embedded_assets();

}  // namespace velkora::context
