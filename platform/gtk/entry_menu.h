#pragma once

#include <mutex>
#include <vector>

#include "platform/menu.h"

namespace velkora::platform::gtk {

// A menu as this backend keeps it: the entries in order. The tray turns them into its
// exported menu when the menu is set on it. Any thread.
class EntryMenu final : public Menu {
 public:
  explicit EntryMenu(std::vector<MenuEntry> entries) : entries_(std::move(entries)) {}

  Status append(MenuEntry entry) override {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    return {};
  }

  std::vector<MenuEntry> entries() const override {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<MenuEntry> entries_;
};

}  // namespace velkora::platform::gtk
