#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace velkora::platform {

enum class MenuEntryKind { Item, Check, Separator };

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::Item;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  bool operator==(const MenuEntry&) const = default;
};

// A menu made by the runtime. Thread contract: callable from any thread.
class Menu {
 public:
  virtual ~Menu() = default;
  [[nodiscard]] virtual Status append(MenuEntry entry) = 0;
  [[nodiscard]] virtual std::vector<MenuEntry> entries() const = 0;
};

}  // namespace velkora::platform
