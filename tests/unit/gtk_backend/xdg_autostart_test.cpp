#include "platform/gtk/xdg_autostart.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

namespace velkora::platform::gtk {
namespace {

struct QuoteCase {
  std::string name;
  std::string argument;
  std::string quoted;
};

class ExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuoting, QuotesEachArgument) { EXPECT_EQ(quote_exec_argument(GetParam().argument), GetParam().quoted); }

INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecQuoting,
    ::testing::Values(QuoteCase{"Plain", "--hidden", R"("--hidden")"},
                      QuoteCase{"Blank", "/opt/My Apps/velkora", R"("/opt/My Apps/velkora")"},
                      QuoteCase{"QuotationMark", R"(a"b)", R"("a\"b")"}, QuoteCase{"Dollar", "$HOME", R"("\$HOME")"},
                      QuoteCase{"Backtick", "`id`", R"("\`id\`")"}, QuoteCase{"Backslash", R"(a\b)", R"("a\\b")"},
                      QuoteCase{"FieldCode", "100%u", R"("100%%u")"},
                      QuoteCase{"Reserved", "a;b&c|d<e>f", R"("a;b&c|d<e>f")"}, QuoteCase{"Empty", "", R"("")"}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return info.param.name; });

struct StartableCase {
  std::string name;
  std::string running;
  std::vector<std::string> present;
  std::optional<std::string> expected;
};

class StartableProgram : public ::testing::TestWithParam<StartableCase> {};

TEST_P(StartableProgram, TakesTheRunningPathThatStillExistsElseTheInstalledOne) {
  const StartableCase& row = GetParam();
  auto is_program = [&](const std::filesystem::path& path) {
    return std::ranges::find(row.present, path.string()) != row.present.end();
  };
  auto found = startable_program(row.running, "/usr/bin/velkora", is_program);
  EXPECT_EQ(found ? std::optional(found->string()) : std::nullopt, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StartableProgram,
    ::testing::Values(
        StartableCase{"Running", "/opt/v/velkora", {"/opt/v/velkora", "/usr/bin/velkora"}, "/opt/v/velkora"},
        StartableCase{"ReplacedByUpgrade", "/usr/bin/velkora (deleted)", {"/usr/bin/velkora"}, "/usr/bin/velkora"},
        StartableCase{
            "ReplacedElsewhere", "/tmp/x/velkora (deleted)", {"/tmp/x/velkora", "/usr/bin/velkora"}, "/tmp/x/velkora"},
        StartableCase{
            "RemovedFallsBackToInstalled", "/tmp/x/velkora (deleted)", {"/usr/bin/velkora"}, "/usr/bin/velkora"},
        StartableCase{"RemovedAndNotInstalled", "/tmp/x/velkora (deleted)", {}, std::nullopt},
        StartableCase{"FileNamedWithTheMark",
                      "/tmp/x/velkora (deleted)",
                      {"/tmp/x/velkora (deleted)"},
                      "/tmp/x/velkora (deleted)"}),
    [](const ::testing::TestParamInfo<StartableCase>& info) { return info.param.name; });

// Each test case runs in a process of its own, so the config folder is read fresh.
class AutostartEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("velkora-autostart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  XdgAutostart autostart_{"Velkora", "example.orvendel.velkora", {"--hidden"}};
};

TEST_F(AutostartEntry, EnableWritesTheEntryThatIsEnabledReadsAndDisableRemoves) {
  ASSERT_EQ(autostart_.entry_path(), folder_ / "autostart" / "Velkora.desktop");
  EXPECT_EQ(autostart_.is_enabled(), false);
  EXPECT_TRUE(autostart_.disable().has_value());  // nothing to remove is no failure

  ASSERT_TRUE(autostart_.enable().has_value());
  EXPECT_EQ(autostart_.is_enabled(), true);
  GKeyFile* entry = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_file(entry, autostart_.entry_path().c_str(), G_KEY_FILE_NONE, nullptr));
  auto text = [&](const char* key) {
    gchar* value = g_key_file_get_string(entry, "Desktop Entry", key, nullptr);
    std::string copy = value ? value : "";
    g_free(value);
    return copy;
  };
  EXPECT_EQ(text("Type"), "Application");
  EXPECT_EQ(text("Name"), "Velkora");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(text("Exec"), quote_exec_argument(self) + " \"--hidden\"");
  EXPECT_EQ(text("Icon"), "example.orvendel.velkora");
  g_key_file_free(entry);

  ASSERT_TRUE(autostart_.disable().has_value());
  EXPECT_FALSE(std::filesystem::exists(autostart_.entry_path()));
  EXPECT_EQ(autostart_.is_enabled(), false);
}

TEST_F(AutostartEntry, AnEntryMarkedHiddenIsNotEnabled) {
  std::filesystem::create_directories(autostart_.entry_path().parent_path());
  std::ofstream(autostart_.entry_path()) << "[Desktop Entry]\nType=Application\nName=Velkora\nHidden=true\n";
  EXPECT_EQ(autostart_.is_enabled(), false);
}

}  // namespace
}  // namespace velkora::platform::gtk
