#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/image.h"
#include "platform/menu.h"

namespace velkora::platform {

class AppHandle;

// The GTK backend reports only a left or middle click at its release; the other kinds, the right
// button (which opens the menu) and a press name what a platform may report, and the shell ignores.
enum class TrayEventKind { Click, DoubleClick, Enter, Move, Leave };
enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayPointerEvent {
  TrayEventKind kind = TrayEventKind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};

// Both handlers are called on the event loop's thread.
using TrayMenuHandler = std::function<void(AppHandle&, std::string_view item_id)>;
using TrayPointerHandler = std::function<void(AppHandle&, const TrayPointerEvent&)>;

enum class MenuOnLeftClick { No, Yes };

struct TrayDescription {
  std::string id;
  Image icon;
  std::string tooltip;
  MenuOnLeftClick menu_on_left_click = MenuOnLeftClick::Yes;
  TrayMenuHandler on_menu_event;
  TrayPointerHandler on_pointer_event;
};

// Thread contract: callable from any thread; the GTK backend carries calls out on the main thread.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  [[nodiscard]] virtual std::string id() const = 0;
  [[nodiscard]] virtual Status set_tooltip(std::string tooltip) = 0;
  [[nodiscard]] virtual Status set_menu(std::shared_ptr<Menu> menu) = 0;
};

}  // namespace velkora::platform
