#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/child_view.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/services.h"
#include "platform/app_context.h"
#include "platform/image.h"
#include "platform/window.h"

namespace velkora::platform::gtk {

// A GtkWindow whose child views sit in a GtkLayout, which places them at their bounds
// without letting them raise the window's own minimum size. The public methods may be
// called from any thread and are carried out on the main thread.
class TopWindow final : public Window, public std::enable_shared_from_this<TopWindow> {
 public:
  // Main thread only. The window carries the program's identity from the context: its
  // application id and its icons.
  [[nodiscard]] static std::shared_ptr<TopWindow> create(const Services& services, WindowDescription description,
                                                         const AppContext& context);
  TopWindow(const Services& services, WindowDescription description);
  TopWindow(const TopWindow&) = delete;
  TopWindow& operator=(const TopWindow&) = delete;
  ~TopWindow() override;

  std::string label() const override { return description_.label; }
  Result<PhysicalSize> inner_size() const override;
  Result<double> scale_factor() const override;
  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Status unminimize() override;
  std::vector<std::shared_ptr<Webview>> webviews() const override;
  Result<std::shared_ptr<Webview>> add_child(ViewDescription description, LogicalPosition position,
                                             LogicalSize size) override;

  // Main thread only.
  [[nodiscard]] std::string title() const;
  [[nodiscard]] std::shared_ptr<ChildView> find_view(std::string_view label) const;
  [[nodiscard]] std::shared_ptr<ChildView> find_view(WebKitWebView* widget) const;

 private:
  void build(const AppContext& context);
  void connect_signals();
  void emit(WindowEventKind kind, bool* close_prevented = nullptr);

  Services services_;
  WindowDescription description_;
  GObjectPtr<GtkWidget> window_;
  GtkWidget* layout_ = nullptr;  // owned by the window
  std::vector<std::shared_ptr<ChildView>> children_;
  std::optional<std::pair<int, int>> last_size_;
  std::optional<std::pair<int, int>> last_position_;
  std::vector<SignalConnection> signals_;
};

}  // namespace velkora::platform::gtk
