#include "platform/mock/mock_objects.h"

#include <algorithm>
#include <charconv>

#include "platform/local_assets.h"
#include "platform/mock/mock_app.h"

namespace velkora::platform::mock {

namespace {

std::string number(double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string bounds_text(LogicalPosition p, LogicalSize s) {
  return "(" + number(p.x) + ", " + number(p.y) + ") " + number(s.width) + "x" + number(s.height);
}

}  // namespace

// --- MockWebview ------------------------------------------------------------------------------

MockWebview::MockWebview(MockApp& app, ViewDescription description_in, LogicalPosition position_in, LogicalSize size_in)
    : description(std::move(description_in)), position(position_in), size(size_in), app_(app) {
  if (auto* address = std::get_if<url::Url>(&description.page)) current_url = *address;
}

Result<url::Url> MockWebview::url() const {
  if (auto status = app_.recorder.record(label() + ".url", {}, ErrorKind::Webview); !status) {
    return std::unexpected(status.error());
  }
  if (auto address = document()) return *address;
  return fail(ErrorKind::Webview, "the view shows no page");
}

std::optional<url::Url> MockWebview::document() const {
  if (current_url) return current_url;
  if (auto* page = std::get_if<LocalPage>(&description.page)) {
    if (auto parsed = url::parse(local_page_address(page->path))) return *parsed;
  }
  return std::nullopt;
}

Status MockWebview::set_bounds(LogicalPosition p, LogicalSize s) {
  auto status = app_.recorder.record(label() + ".set_bounds", bounds_text(p, s), ErrorKind::Webview);
  if (status) {
    position = p;
    size = s;
  }
  return status;
}

Status MockWebview::show() {
  auto status = app_.recorder.record(label() + ".show", {}, ErrorKind::Webview);
  if (status) visible = true;
  return status;
}

Status MockWebview::hide() {
  auto status = app_.recorder.record(label() + ".hide", {}, ErrorKind::Webview);
  if (status) visible = false;
  return status;
}

Status MockWebview::set_focus() {
  auto status = app_.recorder.record(label() + ".set_focus", {}, ErrorKind::Webview);
  if (status) focused = true;
  return status;
}

Status MockWebview::eval(std::string script) {
  auto status = app_.recorder.record(label() + ".eval", script, ErrorKind::Webview);
  if (status) scripts.push_back(std::move(script));
  return status;
}

Status MockWebview::navigate(const url::Url& address) {
  auto status = app_.recorder.record(label() + ".navigate", address.href(), ErrorKind::Webview);
  if (status) {
    navigations.push_back(address.href());
    current_url = address;
    calls = CallBudget(PageBridge::kMaxWaitingCalls);
  }
  return status;
}

Status MockWebview::print() {
  auto status = app_.recorder.record(label() + ".print", {}, ErrorKind::Webview);
  if (status) ++prints;
  return status;
}

Status MockWebview::close() {
  auto status = app_.recorder.record(label() + ".close", {}, ErrorKind::Webview);
  if (!status) return status;
  closed = true;
  if (auto window = app_.mock_window_of(*this)) window->remove_child(*this);
  return status;
}

// --- MockWindow -------------------------------------------------------------------------------

MockWindow::MockWindow(MockApp& app, WindowDescription description_in)
    : description(std::move(description_in)),
      physical_size{static_cast<std::uint32_t>(description.inner_size.width),
                    static_cast<std::uint32_t>(description.inner_size.height)},
      visible(description.visible),
      app_(app) {}

Result<PhysicalSize> MockWindow::inner_size() const {
  if (auto status = app_.recorder.record(label() + ".inner_size"); !status) return std::unexpected(status.error());
  return physical_size;
}

Result<double> MockWindow::scale_factor() const {
  if (auto status = app_.recorder.record(label() + ".scale_factor"); !status) return std::unexpected(status.error());
  return scale;
}

Status MockWindow::show() {
  auto status = app_.recorder.record(label() + ".show");
  if (status) visible = true;
  return status;
}

Status MockWindow::hide() {
  auto status = app_.recorder.record(label() + ".hide");
  if (status) visible = false;
  return status;
}

Status MockWindow::set_focus() {
  auto status = app_.recorder.record(label() + ".set_focus");
  if (status) focused = true;
  return status;
}

Status MockWindow::unminimize() {
  auto status = app_.recorder.record(label() + ".unminimize");
  if (status) minimized = false;
  return status;
}

std::vector<std::shared_ptr<Webview>> MockWindow::webviews() const {
  std::lock_guard lock(mutex_);
  return {children_.begin(), children_.end()};
}

Result<std::shared_ptr<Webview>> MockWindow::add_child(ViewDescription view, LogicalPosition position,
                                                       LogicalSize size) {
  std::string child_label = view.label;
  if (auto status = app_.recorder.record(child_label + ".create", bounds_text(position, size), ErrorKind::Webview);
      !status) {
    return std::unexpected(status.error());
  }
  auto created = std::make_shared<MockWebview>(app_, std::move(view), position, size);
  std::lock_guard lock(mutex_);
  children_.push_back(created);
  return created;
}

std::shared_ptr<MockWebview> MockWindow::child(std::string_view child_label) const {
  std::lock_guard lock(mutex_);
  for (const auto& view : children_) {
    if (view->label() == child_label) return view;
  }
  return nullptr;
}

void MockWindow::remove_child(const MockWebview& view) {
  std::lock_guard lock(mutex_);
  std::erase_if(children_, [&](const auto& candidate) { return candidate.get() == &view; });
}

// --- MockMenu, MockTray -----------------------------------------------------------------------

MockMenu::MockMenu(Recorder& recorder, std::vector<MenuEntry> entries)
    : recorder_(recorder), entries_(std::move(entries)) {}

Status MockMenu::append(MenuEntry entry) {
  auto status = recorder_.record("menu.append", entry.id, ErrorKind::Menu);
  if (status) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  return status;
}

std::vector<MenuEntry> MockMenu::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

MockTray::MockTray(Recorder& recorder, TrayDescription description_in)
    : description(std::move(description_in)), tooltip(description.tooltip), recorder_(recorder) {}

Status MockTray::set_tooltip(std::string text) {
  auto status = recorder_.record("tray:" + id() + ".set_tooltip", text, ErrorKind::Tray);
  if (status) tooltip = std::move(text);
  return status;
}

Status MockTray::set_menu(std::shared_ptr<Menu> new_menu) {
  auto status = recorder_.record("tray:" + id() + ".set_menu", {}, ErrorKind::Tray);
  if (status) menu = std::move(new_menu);
  return status;
}

}  // namespace velkora::platform::mock
