#include <gtest/gtest.h>

#include <string>

#include "context/asset_provider.h"
#include "context/asset_table.h"

namespace velkora::context {
namespace {

std::string embedded_page(std::string_view key) {
  const auto bytes = AssetProvider(embedded_assets()).get(key);
  if (!bytes) {
    ADD_FAILURE() << "no page " << key;
    return {};
  }
  return std::string(bytes->begin(), bytes->end());
}

TEST(FallbackPage, IsTheExactOneLinePage) {
  const std::string page = embedded_page("/index.html");

  EXPECT_EQ(page.size(), 237u);
  EXPECT_TRUE(page.ends_with("\r\n"));
  EXPECT_EQ(page.find_first_of("\r\n"), page.size() - 2) << "one line only";
  EXPECT_TRUE(page.starts_with("<!doctype html>"));
  EXPECT_NE(page.find("<html lang=\"ms\">"), std::string::npos);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<title>Velkora</title>"), std::string::npos);
  EXPECT_NE(page.find("style=\"background:#14201a;color:#e8eee9;font-family:system-ui;display:grid;"
                      "place-items:center;height:100vh;margin:0\""),
            std::string::npos);
  EXPECT_NE(page.find(">Velkora\xE2\x80\xA6</body>"), std::string::npos);
  for (const char* resource : {"<script", "<style", "<link", "src="}) {
    EXPECT_EQ(page.find(resource), std::string::npos) << resource;
  }
}

TEST(RailPage, EveryLineEndsInCrLf) {
  const std::string page = embedded_page("/rail.html");

  ASSERT_TRUE(page.ends_with("\r\n"));
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\n') {
      EXPECT_TRUE(i > 0 && page[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (page[i] == '\r') {
      EXPECT_TRUE(i + 1 < page.size() && page[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
}

}  // namespace
}  // namespace velkora::context
