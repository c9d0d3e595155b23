#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/app_handle.h"

namespace velkora::platform::gtk {

// Desktop notifications through the session's notification server
// (org.freedesktop.Notifications). Nothing here waits for the server: a server that owns its
// name but never answers, or one that goes away, costs the event loop nothing. Each
// notification carries the program's identifier as its desktop entry and themed icon.
class DesktopNotifier {
 public:
  DesktopNotifier(std::string application_name, std::string identifier);

  // Main thread only. Without a bus (none, or lost) showing fails with an error value.
  [[nodiscard]] Status show(GDBusConnection* bus, const Notification& notification);

  struct Batch;

 private:
  std::string application_name_;
  std::string identifier_;
  // The notifications waiting for the server's capabilities, asked once for all of them.
  std::shared_ptr<Batch> batch_;
};

}  // namespace velkora::platform::gtk
