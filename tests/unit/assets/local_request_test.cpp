#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "context/asset_provider.h"
#include "context/asset_table.h"
#include "platform/local_assets.h"

namespace velkora::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The real embedded pages, plus a few plain pages whose keys only a correct decoding
// of the path can reach.
class PagesWithExtras final : public AssetProvider {
 public:
  [[nodiscard]] std::optional<Bytes> get(std::string_view key) const override {
    if (const auto extra = extras_.find(key); extra != extras_.end()) return bytes_of(extra->second);
    return embedded_.get(key);
  }

 private:
  context::AssetProvider embedded_{context::embedded_assets()};
  std::map<std::string, std::string, std::less<>> extras_{
      {"/50%zz.html", "literal percent"},
      {"/\xEF\xBF\xBD.html", "replacement character"},
      {"/\xC3\xA9.html", "e acute"},
      {"/docs/index.html", "docs index"},
      {"/a/b.css", "a b css"},
  };
};

struct RequestCase {
  const char* name;
  std::string url;
  int status;
  std::string page;  // key of the page whose bytes form the body; empty for an error
  std::string content_type;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.url; }

class LocalRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(LocalRequest, AnswersWithTheExpectedPage) {
  const RequestCase& c = GetParam();
  const PagesWithExtras assets;

  const LocalResponse response = answer_local_request(assets, c.url);

  EXPECT_EQ(response.status, c.status);
  if (c.status == 200) {
    EXPECT_EQ(response.body, assets.get(c.page).value());
    EXPECT_EQ(response.content_type, c.content_type);
  } else {
    EXPECT_FALSE(response.body.empty()) << "an error answer carries its text";
  }
}

const std::string kOrigin(kLocalOrigin);

INSTANTIATE_TEST_SUITE_P(
    Paths, LocalRequest,
    testing::Values(
        RequestCase{"RailPage", kOrigin + "/rail.html", 200, "/rail.html", "text/html"},
        RequestCase{"QueryAndFragmentIgnored", kOrigin + "/rail.html?x=1#top", 200, "/rail.html", "text/html"},
        RequestCase{"FragmentBeforeQuestionMark", kOrigin + "/rail.html#a?b", 200, "/rail.html", "text/html"},
        RequestCase{"HtmlAppended", kOrigin + "/rail", 200, "/rail.html", "text/html"},
        RequestCase{"BareOrigin", kOrigin, 200, "/index.html", "text/html"},
        RequestCase{"RootPath", kOrigin + "/", 200, "/index.html", "text/html"},
        RequestCase{"IndexWithoutExtension", kOrigin + "/index", 200, "/index.html", "text/html"},
        RequestCase{"MissingPageFallsBack", kOrigin + "/missing.html", 200, "/index.html", "text/html"},
        RequestCase{"MissingNestedPathFallsBack", kOrigin + "/a/b", 200, "/index.html", "text/html"},
        RequestCase{"KeysAreCaseSensitive", kOrigin + "/RAIL.HTML", 200, "/index.html", "text/html"},
        RequestCase{"TrailingSlashDropped", kOrigin + "/rail.html/", 200, "/rail.html", "text/html"},
        RequestCase{"PercentEncodedDot", kOrigin + "/rail%2Ehtml", 200, "/rail.html", "text/html"},
        RequestCase{"InvalidPercentStaysLiteral", kOrigin + "/rail%.html", 200, "/index.html", "text/html"},
        RequestCase{"InvalidPercentReachesLiteralKey", kOrigin + "/50%zz.html", 200, "/50%zz.html", "text/html"},
        RequestCase{"NonUtf8ByteBecomesReplacement", kOrigin + "/%FF.html", 200, "/\xEF\xBF\xBD.html", "text/html"},
        RequestCase{"Utf8SequenceDecoded", kOrigin + "/%C3%A9.html", 200, "/\xC3\xA9.html", "text/html"},
        RequestCase{"DotSegmentsReachNoFile", kOrigin + "/../rail.html", 200, "/index.html", "text/html"},
        RequestCase{"EncodedDotSegments", kOrigin + "/%2e%2e/x", 200, "/index.html", "text/html"},
        RequestCase{"DoubleSlashesCollapse", kOrigin + "//rail.html", 200, "/rail.html", "text/html"},
        RequestCase{"FolderIndex", kOrigin + "/docs", 200, "/docs/index.html", "text/html"},
        RequestCase{"FolderIndexWithSlash", kOrigin + "/docs/", 200, "/docs/index.html", "text/html"},
        RequestCase{"TypeFromRequestedExtension", kOrigin + "//a//b.css", 200, "/a/b.css", "text/css"},
        RequestCase{"OtherHost", "velkora://elsewhere/rail.html", 500, "", ""},
        RequestCase{"HostWithOriginAsPrefix", kOrigin + "evil/rail.html", 500, "", ""}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkora::platform
