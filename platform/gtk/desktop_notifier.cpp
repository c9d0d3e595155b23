#include "platform/gtk/desktop_notifier.h"

#include <chrono>
#include <memory>
#include <vector>

#include "platform/gtk/desktop_text.h"
#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {
namespace {

constexpr const char* kServerName = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr const char* kServerInterface = "org.freedesktop.Notifications";
// How long a server that does not answer may hold one notification.
constexpr gint kCallTimeoutMs = 3000;

// One notification on its way: the server's capabilities decide how its body is written.
struct Outgoing {
  std::string app_name;
  std::string identifier;
  std::string title;
  std::string body;
};

bool advertises_body_markup(GVariant* capabilities) {
  GVariantPtr list(g_variant_get_child_value(capabilities, 0));
  gsize count = 0;
  Owned<const gchar*, g_free> names(g_variant_get_strv(list.get(), &count));
  for (gsize i = 0; i < count; ++i) {
    if (std::string_view(names.get()[i]) == "body-markup") return true;
  }
  return false;
}

void send_notify(GDBusConnection* bus, const Outgoing& outgoing, bool body_markup) {
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(outgoing.identifier.c_str()));
  // The title is plain text to every server; the body is markup to some.
  const std::string body = body_markup ? escape_body_markup(outgoing.body) : outgoing.body;
  GVariant* parameters = g_variant_new("(susss@as@a{sv}i)", outgoing.app_name.c_str(), 0u, outgoing.identifier.c_str(),
                                       outgoing.title.c_str(), body.c_str(), g_variant_new_strv(nullptr, 0),
                                       g_variant_builder_end(&hints), -1);
  // No reply asked for: the server's id names nothing we would later replace or close.
  g_dbus_connection_call(bus, kServerName, kServerPath, kServerInterface, "Notify", parameters, nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

}  // namespace

// Notifications that came shortly after one question for the capabilities went out: its
// answer serves them all, in order. A burst (a large feed reply) thus costs the server a few
// questions, not one each, and none waits behind thousands of others' until it times out. A
// later notification asks afresh, so a server that was hung and has recovered gets it. A
// question that goes unanswered is asked once more for the same notifications, so those that
// joined it just before the server recovered are not lost with it.
struct DesktopNotifier::Batch {
  static constexpr std::chrono::milliseconds kJoinWithin{200};

  GObjectPtr<GDBusConnection> bus;
  std::chrono::steady_clock::time_point asked;
  std::vector<Outgoing> waiting;
  bool answered = false;
  bool last_try = false;

  [[nodiscard]] bool takes(GDBusConnection* other, std::chrono::steady_clock::time_point now) const {
    return !answered && bus.get() == other && now - asked < kJoinWithin;
  }
};

namespace {

void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data);

void ask_capabilities(std::shared_ptr<DesktopNotifier::Batch> batch) {
  GDBusConnection* bus = batch->bus.get();
  g_dbus_connection_call(bus, kServerName, kServerPath, kServerInterface, "GetCapabilities", nullptr,
                         G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &on_capabilities,
                         new std::shared_ptr<DesktopNotifier::Batch>(std::move(batch)));
}

void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<DesktopNotifier::Batch>> held(
      static_cast<std::shared_ptr<DesktopNotifier::Batch>*>(data));
  DesktopNotifier::Batch& batch = **held;
  batch.answered = true;
  GVariantPtr capabilities(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr));
  // No server, or no answer in time: how it would show the body is unknown, so nothing is sent
  // now. The next notifications start a batch of their own; these are asked for once more.
  if (!capabilities) {
    if (batch.last_try || g_dbus_connection_is_closed(batch.bus.get())) return;
    ask_capabilities(
        std::make_shared<DesktopNotifier::Batch>(DesktopNotifier::Batch{.bus = retain(batch.bus.get()),
                                                                        .asked = std::chrono::steady_clock::now(),
                                                                        .waiting = std::move(batch.waiting),
                                                                        .answered = false,
                                                                        .last_try = true}));
    return;
  }
  const bool body_markup = advertises_body_markup(capabilities.get());
  for (const Outgoing& outgoing : batch.waiting) send_notify(batch.bus.get(), outgoing, body_markup);
  batch.waiting.clear();
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::string application_name, std::string identifier)
    : application_name_(std::move(application_name)), identifier_(std::move(identifier)) {}

Status DesktopNotifier::show(GDBusConnection* bus, const Notification& notification) {
  if (!bus || g_dbus_connection_is_closed(bus)) {
    return fail(ErrorKind::Notification, "desktop notifications are not available: no session bus");
  }
  Outgoing outgoing{
      .app_name = application_name_,
      .identifier = identifier_,
      .title = bus_text(notification.title, kMaxTitleBytes),
      .body = bus_text(notification.body, kMaxBodyBytes),
  };
  const auto now = std::chrono::steady_clock::now();
  if (batch_ && batch_->takes(bus, now)) {
    batch_->waiting.push_back(std::move(outgoing));
    return {};
  }
  batch_ = std::make_shared<Batch>(Batch{.bus = retain(bus), .asked = now, .waiting = {}, .answered = false});
  batch_->waiting.push_back(std::move(outgoing));
  ask_capabilities(batch_);
  // Success means the notification is on its way, not that a server showed it: the answer
  // comes later, and a failure then is dropped, as every caller would ignore it anyway.
  return {};
}

}  // namespace velkora::platform::gtk
