#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pending_call.h"

namespace velkora::platform {

class AppHandle;

// The title of the window with that label, or nothing when there is no such window.
using WindowTitleLookup = std::function<std::optional<std::string>(std::string_view window_label)>;

// The platform modules' side of the page commands: keys "<module>.<command>" that the access
// check has admitted end here instead of at the program's dispatcher. Called on the thread
// that receives page calls (the GTK backend's main thread).
class ModuleCommands {
 public:
  ModuleCommands(AppHandle& app, WindowTitleLookup window_title);

  // Whether the key names a module's command rather than one of the program's own.
  [[nodiscard]] static bool owns(std::string_view key);

  // Answers the call, which came from a view of the window `window_label`. A command this
  // platform does not carry out is rejected with "<key> is not supported on this platform".
  void run(PendingCall& call, std::string_view window_label) const;

 private:
  void show_notification(PendingCall& call) const;
  void window_title(PendingCall& call, std::string_view window_label) const;

  AppHandle& app_;
  WindowTitleLookup window_title_;
};

}  // namespace velkora::platform
