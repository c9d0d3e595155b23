#include "src/main/tray_menu.h"

#include <string>

#include "src/main/state.h"

namespace velkora::shell {

std::shared_ptr<platform::TrayIcon> find_main_tray(platform::AppHandle& app) { return app.tray_by_id(kMainLabel); }

platform::Status build_tray_menu(platform::AppHandle& app) {
  auto item = [&](std::string id, std::string text) {
    return app.create_menu_item(std::move(id), std::move(text), true, std::nullopt);
  };

  // Any item that cannot be made ends the build.
  auto open = item("open", "Buka Velkora");
  if (!open) return std::unexpected(open.error());
  auto today = item("today", "Hari Ini");
  if (!today) return std::unexpected(today.error());
  auto notes = item("notes", "Notifikasi");
  if (!notes) return std::unexpected(notes.error());

  // Checked only when the query succeeds and says so.
  auto enabled = app.autostart_is_enabled();
  bool checked = enabled.value_or(false);

  auto autostart = app.create_check_menu_item("autostart", "Mula bila komputer dibuka", true, checked, std::nullopt);
  if (!autostart) return std::unexpected(autostart.error());

  auto links = item("links", "Urus Pautan Saya");
  if (!links) return std::unexpected(links.error());
  auto site = item("site", "Muat turun versi terkini");
  if (!site) return std::unexpected(site.error());
  auto quit = item("quit", "Keluar");
  if (!quit) return std::unexpected(quit.error());
  auto separator = app.create_separator();
  if (!separator) return std::unexpected(separator.error());

  auto menu = app.create_menu({*open, *today, *notes, *separator});
  if (!menu) return std::unexpected(menu.error());
  auto append = [&](platform::MenuEntry entry) { return (*menu)->append(std::move(entry)); };

  // Up to 20 saved links, from a copy so that Links is not locked while the menu grows.
  std::vector<Link> saved = snapshot_links(app);
  for (std::size_t i = 0; i < saved.size() && i < kTrayLinkItems; ++i) {
    auto link_item = item("bm:" + std::to_string(saved[i].id), saved[i].name);
    if (!link_item) return std::unexpected(link_item.error());
    if (auto status = append(*link_item); !status) return status;
  }

  // The fixed items after the links.
  if (auto status = append(*links); !status) return status;
  auto second_separator = app.create_separator();
  if (!second_separator) return std::unexpected(second_separator.error());
  if (auto status = append(*second_separator); !status) return status;
  if (auto status = append(*autostart); !status) return status;
  if (auto status = append(*site); !status) return status;
  auto third_separator = app.create_separator();
  if (!third_separator) return std::unexpected(third_separator.error());
  if (auto status = append(*third_separator); !status) return status;
  if (auto status = append(*quit); !status) return status;

  // Without a tray icon the menu is built and dropped.
  auto tray = find_main_tray(app);
  if (!tray) return {};
  return tray->set_menu(*menu);
}

}  // namespace velkora::shell
