#include "context/asset_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/asset_table.h"
#include "platform/local_assets.h"

namespace velkora::context {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_dist_file(std::string_view key) {
  std::ifstream in(std::string(VELKORA_DIST_DIR) + std::string(key), std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::span<const std::uint8_t> stored_bytes(std::string_view key) {
  for (const AssetEntry& entry : embedded_assets().entries) {
    if (entry.key == key) return entry.stored;
  }
  ADD_FAILURE() << "no embedded entry " << key;
  return {};
}

TEST(EmbeddedAssets, EveryPageDecompressesToItsFile) {
  const AssetProvider provider(embedded_assets());
  ASSERT_EQ(embedded_assets().entries.size(), 2u);
  for (const AssetEntry& entry : embedded_assets().entries) {
    const auto plain = provider.get(entry.key);
    ASSERT_TRUE(plain.has_value()) << entry.key;
    EXPECT_EQ(*plain, read_dist_file(entry.key)) << entry.key;
  }
}

TEST(EmbeddedAssets, ListGivesStoredBytesInTableOrder) {
  const AssetProvider provider(embedded_assets());
  const auto listed = provider.list();
  const auto& entries = embedded_assets().entries;
  ASSERT_EQ(listed.size(), entries.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].first, entries[i].key);
    // The bytes as the table stores them, not decompressed.
    EXPECT_TRUE(std::ranges::equal(listed[i].second, entries[i].stored)) << entries[i].key;
  }
}

TEST(EmbeddedAssets, LookupNeedsTheExactKey) {
  const AssetProvider provider(embedded_assets());
  for (const char* key : {"/RAIL.HTML", "rail.html", "/rail", "/rail.html/", "/rail.htm", "//rail.html", ""}) {
    EXPECT_FALSE(provider.get(key).has_value()) << key;
  }
}

TEST(EmbeddedAssets, ContentSecurityHashesAreEmpty) {
  const AssetProvider provider(embedded_assets());
  for (const char* key : {"/rail.html", "/index.html", "/missing.html"}) {
    EXPECT_TRUE(provider.csp_hashes(key).empty()) << key;
  }
}

TEST(AssetProvider, ContentSecurityHashesAreGlobalThenPage) {
  AssetTable table = embedded_assets();
  table.global_hashes = {"'sha256-global'"};
  table.page_hashes = {{"/rail.html", {"'sha256-rail'"}}};
  const AssetProvider provider(std::move(table));

  EXPECT_EQ(provider.csp_hashes("/rail.html"), (std::vector<std::string>{"'sha256-global'", "'sha256-rail'"}));
  EXPECT_EQ(provider.csp_hashes("/index.html"), (std::vector<std::string>{"'sha256-global'"}));
}

// A damaged rail stream beside the real fallback page.
AssetTable table_with_rail(std::span<const std::uint8_t> rail_stored) {
  return AssetTable{{{"/rail.html", rail_stored}, {"/index.html", stored_bytes("/index.html")}}, {}, {}};
}

TEST(AssetProvider, DamagedStreamCountsAsMissingAndServingFallsThrough) {
  const auto rail = stored_bytes("/rail.html");
  const Bytes truncated(rail.begin(), rail.begin() + static_cast<std::ptrdiff_t>(rail.size() / 2));
  Bytes trailing(rail.begin(), rail.end());
  trailing.push_back(0x00);
  const Bytes garbage(64, 0xFF);
  const Bytes empty;
  const std::vector<std::pair<const char*, const Bytes*>> damaged{
      {"truncated", &truncated}, {"trailing byte", &trailing}, {"garbage", &garbage}, {"empty", &empty}};
  const Bytes fallback = read_dist_file("/index.html");

  for (const auto& [name, stored] : damaged) {
    const AssetProvider provider(table_with_rail(*stored));
    EXPECT_FALSE(provider.get("/rail.html").has_value()) << name;

    const auto response = platform::answer_local_request(provider, "velkora://localhost/rail.html");
    EXPECT_EQ(response.status, 200) << name;
    EXPECT_EQ(response.body, fallback) << name;
  }
}

TEST(AssetProvider, NoReadablePageAnswersWithAnError) {
  const Bytes garbage(64, 0xFF);
  const AssetProvider provider(AssetTable{{{"/index.html", garbage}}, {}, {}});

  const auto response = platform::answer_local_request(provider, "velkora://localhost/rail.html");

  EXPECT_EQ(response.status, 500);
  EXPECT_FALSE(response.body.empty());
}

}  // namespace
}  // namespace velkora::context
