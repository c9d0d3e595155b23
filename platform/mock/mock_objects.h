#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/call_budget.h"
#include "platform/menu.h"
#include "platform/mock/recorder.h"
#include "platform/page_bridge.h"
#include "platform/tray.h"
#include "platform/webview.h"
#include "platform/window.h"

namespace velkora::platform::mock {

class MockApp;

// A child view in memory. Its fields are public so tests can read what the shell did.
class MockWebview final : public Webview {
 public:
  MockWebview(MockApp& app, ViewDescription description, LogicalPosition position, LogicalSize size);

  std::string label() const override { return description.label; }
  Result<url::Url> url() const override;
  Status set_bounds(LogicalPosition position, LogicalSize size) override;
  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Status eval(std::string script) override;
  Status navigate(const url::Url& url) override;
  Status print() override;
  Status close() override;

  // Sets the address the view shows now, as a page's own navigation would.
  void set_current_url(url::Url url) { current_url = std::move(url); }
  // The address of its top-level document, as the bridge attributes a call; not recorded.
  [[nodiscard]] std::optional<url::Url> document() const;

  ViewDescription description;
  LogicalPosition position;
  LogicalSize size;
  bool visible = true;
  bool focused = false;
  bool closed = false;
  std::optional<url::Url> current_url;
  std::vector<std::string> scripts;      // evaluated scripts, in order
  std::vector<std::string> navigations;  // serialized addresses, in order
  int prints = 0;
  // The calls of its document that wait for their answer; a navigation starts a new one.
  CallBudget calls{PageBridge::kMaxWaitingCalls};

 private:
  MockApp& app_;
};

class MockWindow final : public Window {
 public:
  MockWindow(MockApp& app, WindowDescription description);

  std::string label() const override { return description.label; }
  Result<PhysicalSize> inner_size() const override;
  Result<double> scale_factor() const override;
  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Status unminimize() override;
  std::vector<std::shared_ptr<Webview>> webviews() const override;
  Result<std::shared_ptr<Webview>> add_child(ViewDescription description, LogicalPosition position,
                                             LogicalSize size) override;

  [[nodiscard]] std::shared_ptr<MockWebview> child(std::string_view label) const;
  void remove_child(const MockWebview& view);

  WindowDescription description;
  PhysicalSize physical_size;  // starts as the logical size at scale 1
  double scale = 1.0;
  bool visible;
  bool minimized = false;
  bool focused = false;

 private:
  MockApp& app_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<MockWebview>> children_;
};

class MockMenu final : public Menu {
 public:
  MockMenu(Recorder& recorder, std::vector<MenuEntry> entries);
  Status append(MenuEntry entry) override;
  std::vector<MenuEntry> entries() const override;

 private:
  Recorder& recorder_;
  mutable std::mutex mutex_;
  std::vector<MenuEntry> entries_;
};

class MockTray final : public TrayIcon {
 public:
  MockTray(Recorder& recorder, TrayDescription description);
  std::string id() const override { return description.id; }
  Status set_tooltip(std::string tooltip) override;
  Status set_menu(std::shared_ptr<Menu> menu) override;

  TrayDescription description;
  std::string tooltip;
  std::shared_ptr<Menu> menu;

 private:
  Recorder& recorder_;
};

}  // namespace velkora::platform::mock
