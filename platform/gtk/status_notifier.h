#pragma once

#include <gio/gio.h>
#include <libdbusmenu-glib/server.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/tray.h"

namespace velkora::platform::gtk {

class MainThread;

// What the desktop knows the program's item by: its title, and the program's identifier,
// which is both the item's Id and its themed icon's name.
struct TrayItemIdentity {
  std::string title;
  std::string identifier;
};

// A tray icon as a StatusNotifierItem on the session bus, its menu exported over
// com.canonical.dbusmenu. It registers with the StatusNotifierWatcher, and again whenever a
// watcher appears; without a watcher, or without a bus (none, or lost), it simply shows nowhere.
// Texts go out bounded and escaped, so a label shows exactly as given.
// The public methods may be called from any thread and are carried out on the main thread;
// its handlers run there too.
class StatusNotifierTray final : public TrayIcon, public std::enable_shared_from_this<StatusNotifierTray> {
 public:
  // Main thread only. `bus` may be null (no session bus): the tray then keeps its state only.
  [[nodiscard]] static Result<std::shared_ptr<StatusNotifierTray>> create(const MainThread& main, AppHandle& app,
                                                                          TrayDescription description,
                                                                          TrayItemIdentity identity,
                                                                          GDBusConnection* bus, int serial);
  StatusNotifierTray(const MainThread& main, AppHandle& app, TrayDescription description, TrayItemIdentity identity);
  StatusNotifierTray(const StatusNotifierTray&) = delete;
  StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;
  ~StatusNotifierTray() override;

  std::string id() const override { return description_.id; }
  Status set_tooltip(std::string tooltip) override;
  Status set_menu(std::shared_ptr<Menu> menu) override;

 private:
  [[nodiscard]] Status publish(GDBusConnection* bus, int serial);
  void register_with_watcher();
  void emit_item_signal(const char* name);
  void rebuild_menu(const std::vector<MenuEntry>& entries);
  [[nodiscard]] GVariant* property(std::string_view name) const;
  void method_call(std::string_view method, GDBusMethodInvocation* invocation);

  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                   GError**, gpointer self);

  const MainThread& main_;
  AppHandle& app_;
  TrayDescription description_;
  TrayItemIdentity identity_;
  std::string tooltip_;
  GVariantPtr icon_pixmap_;
  GObjectPtr<GDBusConnection> bus_;
  std::string bus_name_;
  bool name_acquired_ = false;
  bool watcher_present_ = false;
  GObjectPtr<DbusmenuServer> menu_server_;
  GObjectPtr<DbusmenuMenuitem> menu_root_;
  std::vector<SignalConnection> menu_signals_;
  Cleanup exported_object_;
  Cleanup owned_name_;
  Cleanup watched_watcher_;
};

}  // namespace velkora::platform::gtk
