/*
 * Checks the decision functions used by view callbacks. They cover which navigations the service
 * view allows, new-window requests, authentication prompts, the unread count read from page
 * titles, and where downloads go and how they are announced. Most take a started app, so the URLs
 * handed to the system opener and the notifications can be read back from the mock.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "src/main/downloads.h"
#include "src/main/policies.h"
#include "src/main/title_badges.h"

namespace velkora::shell {
namespace {

using platform::NavigationDecision;
using platform::NewWindowDecision;
using testing::started_app;

// Dereferences without checking, so every address in these tables must parse.
url::Url parsed(const std::string& text) { return *url::parse(text); }

TEST(ServiceNavigation, ByHostThenScheme) {
  struct Case {
    std::string address;
    NavigationDecision decision;
    bool opened;
  };
  // The service host is allowed over http as well as https. Other web addresses, mailto and tel
  // are denied in the view and passed to the opener. about, data, blob and the velkora scheme stay
  // in the view. ftp, file and other schemes are denied and dropped.
  const Case cases[] = {
      {testing::service("/app"), NavigationDecision::Allow, false},
      {"http://" + std::string(context::service_host()) + "/x", NavigationDecision::Allow, false},
      {"https://lain.example/", NavigationDecision::Deny, true},
      {"mailto:a@b.example", NavigationDecision::Deny, true},
      {"tel:+60123", NavigationDecision::Deny, true},
      {"about:blank", NavigationDecision::Allow, false},
      {"data:text/html,x", NavigationDecision::Allow, false},
      {"blob:https://x.example/1", NavigationDecision::Allow, false},
      {"velkora://localhost/index.html", NavigationDecision::Allow, false},
      {"ftp://x.example/", NavigationDecision::Deny, false},
      {"file:///etc/passwd", NavigationDecision::Deny, false},
      {"zoommtg://join", NavigationDecision::Deny, false},
  };
  for (const Case& c : cases) {
    auto app = started_app();
    EXPECT_EQ(on_service_navigation(*app, parsed(c.address)), c.decision) << c.address;
    EXPECT_EQ(app->opened_urls.size(), c.opened ? 1u : 0u) << c.address;
  }
}

TEST(NewWindow, AlwaysRefusedWebMailAndTelGoOut) {
  for (std::string address :
       {testing::service("/"), std::string("https://lain.example/"), std::string("mailto:a@b.example"),
        std::string("tel:1"), std::string("about:blank"), std::string("javascript:alert(1)")}) {
    SCOPED_TRACE(address);
    auto app = started_app();
    EXPECT_EQ(on_new_window_request(*app, parsed(address), {}), NewWindowDecision::Deny);
    // Every new window is denied. Web, mailto and tel addresses, the service's own included, go to
    // the opener as the parsed href; about and javascript ones are dropped.
    bool out = !address.starts_with("about") && !address.starts_with("javascript");
    EXPECT_EQ(app->opened_urls, out ? std::vector<std::string>{parsed(address).href()} : std::vector<std::string>{});
  }
}

TEST(Authentication, HomeViewOnlyTheServiceAsks) {
  using platform::AuthenticationDecision;
  auto app = testing::started_app();
  const std::string host(app->service_host());
  struct Case {
    std::string asking;
    AuthenticationDecision decision;
  };
  // Only https on the exact service host asks, on any port; plain http, subdomains and look-alike
  // suffixes are declined.
  for (const Case& c : {Case{"https://" + host, AuthenticationDecision::Ask},
                        Case{"https://" + host + ":8443", AuthenticationDecision::Ask},
                        Case{"http://" + host, AuthenticationDecision::Decline},
                        Case{"https://iklan." + host, AuthenticationDecision::Decline},
                        Case{"https://" + host + ".lain.example", AuthenticationDecision::Decline},
                        Case{"https://lain.example", AuthenticationDecision::Decline}}) {
    EXPECT_EQ(on_service_authentication(*app, parsed(c.asking)), c.decision) << c.asking;
  }
}

TEST(Authentication, LinkViewOnlyItsTopLevelHostAsks) {
  using platform::AuthenticationDecision;
  struct Case {
    std::string asking;
    const char* top_level;
    AuthenticationDecision decision;
  };
  // A link view asks only when the asking host equals the top-level page's host, whatever the
  // scheme and port. Subdomains, other hosts, the service host and about or data top-level pages
  // are declined.
  for (const Case& c :
       {Case{"https://intranet.example", "https://intranet.example/laporan?q=1", AuthenticationDecision::Ask},
        Case{"http://intranet.example:8080", "https://intranet.example/", AuthenticationDecision::Ask},
        Case{"https://lain.example", "https://intranet.example/", AuthenticationDecision::Decline},
        Case{"https://sso.intranet.example", "https://intranet.example/", AuthenticationDecision::Decline},
        Case{"https://" + std::string(context::service_host()), "https://intranet.example/",
             AuthenticationDecision::Decline},
        Case{"https://intranet.example", "about:blank", AuthenticationDecision::Decline},
        Case{"https://intranet.example", "data:text/html,x", AuthenticationDecision::Decline}}) {
    EXPECT_EQ(on_link_authentication(parsed(c.asking), parsed(c.top_level)), c.decision)
        << c.asking << " in " << c.top_level;
  }
}

TEST(TitleBadge, CountsFromTheStartOfTheTitle) {
  struct Case {
    const char* title;
    std::uint32_t count;
  };
  // A count is read only from a parenthesised number at the start, after leading blanks. Blanks
  // inside the brackets, one leading '+', trailing '+' signs and a missing ')' are tolerated. Text
  // before the bracket, a '-', separators, nested brackets, an empty number or a value above
  // 4294967295 all give 0.
  for (const Case& c : {Case{"(3) Inbox", 3},
                        Case{"  (12)Mail", 12},
                        Case{"( 7 ) x", 7},
                        Case{"(99+) Chat", 99},
                        Case{"(99++)", 99},
                        Case{"(+5)", 5},
                        Case{"(5", 5},
                        Case{"(007)", 7},
                        Case{"\u00a0\u3000(4) x", 4},
                        Case{"(\u20095\u2009)", 5},
                        Case{"Inbox (3)", 0},
                        Case{"(-5)", 0},
                        Case{"(1,234)", 0},
                        Case{"(5 +)", 0},
                        Case{"()", 0},
                        Case{"(+)", 0},
                        Case{"((3))", 0},
                        Case{"(4294967295)", 4294967295u},
                        Case{"(4294967296)", 0},
                        Case{"", 0},
                        Case{" \t ", 0},
                        Case{"(++5)", 0}}) {
    EXPECT_EQ(unread_from_title(c.title), c.count) << c.title;
  }
}

TEST(TitleBadge, EveryChangeReachesTheRail) {
  auto app = started_app();
  // Each title change posts a badge script with the label in double quotes; this includes dropping
  // back to 0 when the count disappears.
  on_title_changed(*app, "-7", "(2) Mail");
  on_title_changed(*app, "-7", "Mail");
  EXPECT_EQ(app->mock_webview("rail")->scripts,
            (std::vector<std::string>{"window.setBadge && window.setBadge(\"-7\", 2)",
                                      "window.setBadge && window.setBadge(\"-7\", 0)"}));
}

TEST(Downloads, DestinationInTheDownloadsFolder) {
  struct Case {
    const char* proposed;
    const char* destination;
  };
  // Only the file name of the proposed path is kept and moved into the downloads folder. An empty
  // name, a bare root or '..' falls back to 'download'.
  for (const Case& c : {Case{"/tmp/engine/report.pdf", "/home/pengguna/Downloads/report.pdf"},
                        Case{"", "/home/pengguna/Downloads/download"}, Case{"/", "/home/pengguna/Downloads/download"},
                        Case{"/tmp/..", "/home/pengguna/Downloads/download"}}) {
    auto app = started_app();
    platform::DownloadEvent event{.kind = platform::DownloadEvent::Kind::Requested, .destination = c.proposed};
    // Returns true in every case tested here.
    EXPECT_TRUE(on_download_event(*app, *app->mock_webview("velkora"), event));
    EXPECT_EQ(event.destination, c.destination) << c.proposed;
  }
  auto app = started_app();
  // When the downloads folder cannot be found, the proposed destination is left as it was.
  app->recorder.fail("app.downloads_dir");
  platform::DownloadEvent event{.kind = platform::DownloadEvent::Kind::Requested, .destination = "/tmp/a.txt"};
  EXPECT_TRUE(on_download_event(*app, *app->mock_webview("velkora"), event));
  EXPECT_EQ(event.destination, "/tmp/a.txt");
}

TEST(Downloads, EndAnnouncedByANotification) {
  using platform::DownloadEvent;
  struct Case {
    bool success;
    std::optional<std::filesystem::path> path;
    const char* body;
  };
  // A failure gives one message whatever the path. A success names the saved path when it is known
  // and otherwise gives a general message; the title is the same for all four.
  for (const Case& c :
       {Case{false, "/d/a.pdf", "Muat turun gagal."}, Case{false, {}, "Muat turun gagal."},
        Case{true, {}, "Fail disimpan dalam folder Downloads."}, Case{true, "/d/a.pdf", "Disimpan: /d/a.pdf"}}) {
    auto app = started_app();
    DownloadEvent event{.kind = DownloadEvent::Kind::Finished, .saved_path = c.path, .success = c.success};
    EXPECT_TRUE(on_download_event(*app, *app->mock_webview("velkora"), event));
    ASSERT_EQ(app->notifications.size(), 1u);
    EXPECT_EQ(app->notifications[0].title, "Velkora \u00b7 Muat turun");
    EXPECT_EQ(app->notifications[0].body, c.body);
  }
}

}  // namespace
}  // namespace velkora::shell
