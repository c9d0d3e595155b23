#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/geometry.h"
#include "platform/webview.h"

namespace velkora::platform {

class AppHandle;

struct WindowDescription {
  std::string label;
  std::string title;
  LogicalSize inner_size;
  LogicalSize min_inner_size;
  bool visible = true;
};

// Backends report the first five; the rest name events a platform may have, which the shell
// ignores and the GTK backend does not report.
enum class WindowEventKind {
  Resized,
  ScaleFactorChanged,
  CloseRequested,
  Moved,
  Focused,
  Destroyed,
  ThemeChanged,
  DragDrop,
};

// One event of a window. A close request may be vetoed by the handler.
class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  [[nodiscard]] WindowEventKind kind() const { return kind_; }
  void prevent_close() { close_prevented_ = true; }
  [[nodiscard]] bool close_prevented() const { return close_prevented_; }

 private:
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

// A top-level window. Thread contract: any thread; carried out on the main thread.
class Window {
 public:
  virtual ~Window() = default;
  [[nodiscard]] virtual std::string label() const = 0;
  [[nodiscard]] virtual Result<PhysicalSize> inner_size() const = 0;
  [[nodiscard]] virtual Result<double> scale_factor() const = 0;
  [[nodiscard]] virtual Status show() = 0;
  [[nodiscard]] virtual Status hide() = 0;
  [[nodiscard]] virtual Status set_focus() = 0;
  [[nodiscard]] virtual Status unminimize() = 0;
  // The child views in the platform's stable order (the order of creation).
  [[nodiscard]] virtual std::vector<std::shared_ptr<Webview>> webviews() const = 0;
  [[nodiscard]] virtual Result<std::shared_ptr<Webview>> add_child(ViewDescription description,
                                                                   LogicalPosition position, LogicalSize size) = 0;
};

// Called on the event loop's thread for every event of every window.
using WindowEventHandler = std::function<void(AppHandle&, Window&, WindowEvent&)>;

}  // namespace velkora::platform
