#include "platform/gtk/desktop_notifier.h"

#include <libnotify/notify.h>

#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {

DesktopNotifier::DesktopNotifier(const std::string& application_name)
    : initialised_(notify_init(application_name.c_str()) != FALSE) {}

DesktopNotifier::~DesktopNotifier() {
  if (initialised_) notify_uninit();
}

Status DesktopNotifier::show(const Notification& notification) const {
  if (!initialised_) return fail(ErrorKind::Notification, "desktop notifications are not available");
  auto shown = adopt(notify_notification_new(notification.title.c_str(), notification.body.c_str(), nullptr));
  ErrorSlot error;
  if (!notify_notification_show(shown.get(), error.out())) {
    return fail(ErrorKind::Notification, "cannot show the notification: " + error.message());
  }
  return {};
}

}  // namespace velkora::platform::gtk
