#pragma once

#include <string>

#include "platform/app_handle.h"

namespace velkora::platform::gtk {

// Desktop notifications through the session's notification server (libnotify). Without
// a server, showing fails with an error value and nothing else happens.
class DesktopNotifier {
 public:
  explicit DesktopNotifier(const std::string& application_name);
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;
  ~DesktopNotifier();

  // Main thread only.
  [[nodiscard]] Status show(const Notification& notification) const;

 private:
  bool initialised_;
};

}  // namespace velkora::platform::gtk
