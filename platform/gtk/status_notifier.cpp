/*
 * Publishes a tray icon on the session bus as a StatusNotifierItem, with its menu served by a
 * dbusmenu server at a fixed object path. The tray first exports the item object, then asks for a
 * bus name, then watches for the watcher; it registers with the watcher only once both the name is
 * owned and a watcher is present, whichever comes last. Properties are answered on demand from the
 * cached tooltip, icon pixmaps and identity, and changes are announced with signals so hosts
 * re-read them. Menu activations and pointer clicks reach the description's handlers on the main
 * thread.
 */
#include "platform/gtk/status_notifier.h"

#include <unistd.h>

#include <array>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>

#include "platform/app_handle.h"
#include "platform/gtk/desktop_text.h"
#include "platform/gtk/main_thread.h"

namespace velkora::platform::gtk {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// The icon sizes hosts pick from, each scaled from the one tray image.
constexpr std::array<int, 6> kPixmapSizes = {16, 22, 24, 32, 48, 64};

// https://www.freedesktop.org/wiki/Specifications/StatusNotifierItem/StatusNotifierItem/
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
  </interface>
</node>)xml";

// An image counts only if it has both dimensions and exactly four bytes per pixel, e.g. 32×32
// needs 4096 bytes; anything else gives no pixmaps at all.
bool is_whole(const Image& image) {
  return image.width > 0 && image.height > 0 && image.rgba.size() == std::size_t{image.width} * image.height * 4;
}

// One icon as the item protocol carries it: width, height, ARGB32 in network byte order.
void add_pixmap(GVariantBuilder* pixmaps, GdkPixbuf* pixbuf) {
  // Rows are read through the pixbuf's rowstride, which may be wider than width × 4, so padding
  // bytes at each row's end are skipped.
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* rgba = gdk_pixbuf_read_pixels(pixbuf);
  std::vector<std::uint8_t> argb;
  argb.reserve(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const guint8* row = rgba + std::size_t(y) * stride;
    for (int x = 0; x < width; ++x) {
      const guint8* pixel = row + std::size_t(x) * 4;
      // Reorders each RGBA pixel so alpha comes first: bytes (10, 20, 30, 255) go out as (255, 10,
      // 20, 30).
      argb.insert(argb.end(), {pixel[3], pixel[0], pixel[1], pixel[2]});
    }
  }
  // The fixed array copies the bytes, so the local vector may go when this returns; the floating
  // variant is consumed by the builder through the @ay slot.
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  g_variant_builder_add(pixmaps, "(ii@ay)", gint32{width}, gint32{height}, bytes);
}

// The one tray image at each size hosts pick from; the same image always gives the same bytes.
GVariantPtr pixmaps_of(const Image& image) {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  if (is_whole(image)) {
    // The pixbuf points at the image's bytes without copying and releases nothing, so it may only
    // live while `image` does, which holds within this function.
    auto source = adopt(gdk_pixbuf_new_from_data(image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                 static_cast<int>(image.width), static_cast<int>(image.height),
                                                 static_cast<int>(image.width * 4), nullptr, nullptr));
    for (const int size : kPixmapSizes) {
      // Each size is scaled to a square size × size; a scale that fails is skipped, so the array
      // may hold fewer than six entries.
      auto scaled = adopt(gdk_pixbuf_scale_simple(source.get(), size, size, GDK_INTERP_BILINEAR));
      if (scaled) add_pixmap(&pixmaps, scaled.get());
    }
  }
  // A builder with nothing added still ends as a valid empty array, which is what hosts get for a
  // missing or malformed image.
  return retain_variant(g_variant_builder_end(&pixmaps));
}

// Returned floating, so each caller that embeds it in a larger variant or returns it hands over
// ownership without an extra unref.
GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// Separators carry only their type; every other entry gets a bounded label with mnemonics escaped,
// so an underscore shows as itself, plus its enabled state.
GObjectPtr<DbusmenuMenuitem> menu_item_of(const MenuEntry& entry) {
  auto item = adopt(dbusmenu_menuitem_new());
  if (entry.kind == MenuEntryKind::Separator) {
    dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_TYPE, DBUSMENU_CLIENT_TYPES_SEPARATOR);
    return item;
  }
  const std::string label = escape_mnemonics(bus_text(entry.text, kMaxLabelBytes));
  dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_LABEL, label.c_str());
  dbusmenu_menuitem_property_set_bool(item.get(), DBUSMENU_MENUITEM_PROP_ENABLED, entry.enabled);
  if (entry.kind == MenuEntryKind::Check) {
    dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE, DBUSMENU_MENUITEM_TOGGLE_CHECK);
    dbusmenu_menuitem_property_set_int(
        item.get(), DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
        entry.checked ? DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED : DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED);
  }
  return item;
}

}  // namespace

// With no bus the tray is returned unpublished and keeps only its state; if publishing fails,
// dropping the tray runs the cleanups already set, undoing whatever was registered.
Result<std::shared_ptr<StatusNotifierTray>> StatusNotifierTray::create(const MainThread& main, AppHandle& app,
                                                                       TrayDescription description,
                                                                       TrayItemIdentity identity, GDBusConnection* bus,
                                                                       int serial) {
  auto tray = std::make_shared<StatusNotifierTray>(main, app, std::move(description), std::move(identity));
  if (bus) {
    if (auto published = tray->publish(bus, serial); !published) return std::unexpected(published.error());
  }
  return tray;
}

// tooltip_ and icon_pixmap_ are computed from description_, which is declared before them and so
// already built; the pixmaps are made once here and served from then on.
StatusNotifierTray::StatusNotifierTray(const MainThread& main, AppHandle& app, TrayDescription description,
                                       TrayItemIdentity identity)
    : main_(main),
      app_(app),
      description_(std::move(description)),
      identity_(std::move(identity)),
      tooltip_(bus_text(description_.tooltip, kMaxLabelBytes)),
      icon_pixmap_(pixmaps_of(description_.icon)) {}

StatusNotifierTray::~StatusNotifierTray() = default;

// The cleanups capture the raw connection, and they are declared after bus_, so they run before
// the connection reference is dropped.
Status StatusNotifierTray::publish(GDBusConnection* bus, int serial) {
  bus_ = retain(bus);
  // Static because GDBus keeps the table's address for as long as the object stays registered;
  // `this` is the user data the trampolines cast back.
  static const GDBusInterfaceVTable vtable{&on_method_call, &on_get_property, nullptr, {}};
  ErrorSlot error;
  Owned<GDBusNodeInfo, g_dbus_node_info_unref> node(g_dbus_node_info_new_for_xml(kItemXml, error.out()));
  if (!node) return fail(ErrorKind::Tray, "tray item interface: " + error.message());
  const guint object = g_dbus_connection_register_object(bus_.get(), kItemPath, node->interfaces[0], &vtable, this,
                                                         nullptr, error.out());
  if (object == 0) return fail(ErrorKind::Tray, "cannot export the tray item: " + error.message());
  // Unexporting happens when exported_object_ is destroyed or reassigned, tying the object's
  // registration to the tray's lifetime.
  exported_object_ = Cleanup([bus = bus_.get(), object] { g_dbus_connection_unregister_object(bus, object); });

  menu_server_ = adopt(dbusmenu_server_new(kMenuPath));
  menu_root_ = adopt(dbusmenu_menuitem_new());
  dbusmenu_server_set_root(menu_server_.get(), menu_root_.get());

  // The process id and the caller's serial keep names apart, both across processes and between
  // several trays in one process.
  bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(serial);
  auto acquired = make_callback<void(GDBusConnection*, const gchar*)>([this](GDBusConnection*, const gchar*) {
    name_acquired_ = true;
    register_with_watcher();
  });
  // The callback's data is freed by GLib through its destroy function once the name is unowned, so
  // the captured `this` is not used after that.
  const guint owner = g_bus_own_name_on_connection(bus_.get(), bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                                   acquired.function, nullptr, acquired.data, acquired.destroy);
  owned_name_ = Cleanup([owner] { g_bus_unown_name(owner); });

  // A watcher that appears (or comes back) learns of the item again.
  auto appeared = make_callback<void(GDBusConnection*, const gchar*, const gchar*)>(
      [this](GDBusConnection*, const gchar*, const gchar*) {
        watcher_present_ = true;
        register_with_watcher();
      });
  const guint watch = g_bus_watch_name_on_connection(bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                     appeared.function, nullptr, appeared.data, appeared.destroy);
  // Appearing fires again after the watcher vanishes and returns, so a restarted watcher gets the
  // item registered anew.
  watched_watcher_ = Cleanup([watch] { g_bus_unwatch_name(watch); });
  return {};
}

// Both flags only ever turn true, so once they are both set every later watcher appearance sends
// one more registration.
void StatusNotifierTray::register_with_watcher() {
  if (!name_acquired_ || !watcher_present_) return;
  // No reply asked for: a watcher that never answers holds nothing of ours.
  g_dbus_connection_call(bus_.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                         nullptr);
}

// Without a bus the change stays local; the host reads the new value on its next property query
// anyway.
void StatusNotifierTray::emit_item_signal(const char* name) {
  if (!bus_) return;
  g_dbus_connection_emit_signal(bus_.get(), nullptr, kItemPath, kItemInterface, name, nullptr, nullptr);
}

Status StatusNotifierTray::set_tooltip(std::string tooltip) {
  return main_.run([&]() -> Status {
    // Bounding first means a longer text that truncates to the current tooltip also counts as
    // unchanged and sends no signal.
    std::string text = bus_text(tooltip, kMaxLabelBytes);
    // The host re-reads the tooltip on every signal; the same text again is nothing new.
    if (text == tooltip_) return {};
    tooltip_ = std::move(text);
    emit_item_signal("NewToolTip");
    return {};
  });
}

Status StatusNotifierTray::set_menu(std::shared_ptr<Menu> menu) {
  // The entries are read on the calling thread and copied, so only the copy crosses to the main
  // thread.
  std::vector<MenuEntry> entries = menu ? menu->entries() : std::vector<MenuEntry>{};
  return main_.run([&]() -> Status {
    rebuild_menu(entries);
    return {};
  });
}

void StatusNotifierTray::rebuild_menu(const std::vector<MenuEntry>& entries) {
  // Without a published bus there is no menu server and nothing to rebuild.
  if (!menu_server_) return;
  // Clearing disconnects the old items' activation handlers before their menu is replaced.
  menu_signals_.clear();
  auto root = adopt(dbusmenu_menuitem_new());
  std::weak_ptr<StatusNotifierTray> weak = weak_from_this();
  for (const MenuEntry& entry : entries) {
    auto item = menu_item_of(entry);
    if (entry.kind != MenuEntryKind::Separator) {
      menu_signals_.push_back(connect_signal<void(DbusmenuMenuitem*, guint)>(
          item.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, [this, weak, id = entry.id](DbusmenuMenuitem*, guint) {
            // Out of the menu's own emission: the handler may well replace this menu.
            main_.post([weak, id] {
              auto self = weak.lock();
              if (self && self->description_.on_menu_event) self->description_.on_menu_event(self->app_, id);
            });
          }));
    }
    dbusmenu_menuitem_child_append(root.get(), item.get());
  }
  // The server takes the new root before the old one is released, so it never points at a freed
  // tree.
  dbusmenu_server_set_root(menu_server_.get(), root.get());
  menu_root_ = std::move(root);
}

// Returns a new or extra reference for GDBus to consume; null marks an unknown name, which the
// trampoline turns into an error.
GVariant* StatusNotifierTray::property(std::string_view name) const {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  // The lookup id ("main") names the icon inside the program only.
  if (name == "Id") return g_variant_new_string(identity_.identifier.c_str());
  if (name == "Title") return g_variant_new_string(identity_.title.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  // The cached pixmaps are referenced, not handed over, because GDBus drops the reference it is
  // given.
  if (name == "IconPixmap") return g_variant_ref(icon_pixmap_.get());
  if (name == "IconName") return g_variant_new_string(identity_.identifier.c_str());
  if (name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return empty_pixmaps();
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), tooltip_.c_str(), "");
  }
  // True asks hosts to show the menu on a plain activation instead of calling Activate.
  if (name == "ItemIsMenu") return g_variant_new_boolean(description_.menu_on_left_click == MenuOnLeftClick::Yes);
  if (name == "Menu") return g_variant_new_object_path(kMenuPath);
  return nullptr;
}

void StatusNotifierTray::method_call(std::string_view method, GDBusMethodInvocation* invocation) {
  // Every call is answered at once with an empty reply, before any handler runs, so the host never
  // waits on program code.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // The menu itself is shown by the host (ContextMenu); Scroll means nothing here.
  TrayPointerEvent event;
  if (method == "Activate") {
    event = {TrayEventKind::Click, MouseButton::Left, ButtonState::Up};
  } else if (method == "SecondaryActivate") {
    // Middle-button click is what a secondary activation reports to the handler.
    event = {TrayEventKind::Click, MouseButton::Middle, ButtonState::Up};
  } else {
    return;
  }
  if (description_.on_pointer_event) description_.on_pointer_event(app_, event);
}

// GDBus trampoline: `self` is the tray registered as user data in publish.
void StatusNotifierTray::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                        GVariant*, GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<StatusNotifierTray*>(self)->method_call(method, invocation);
}

GVariant* StatusNotifierTray::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                              const gchar* name, GError** error, gpointer self) {
  GVariant* value = static_cast<StatusNotifierTray*>(self)->property(name);
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
  return value;
}

}  // namespace velkora::platform::gtk
