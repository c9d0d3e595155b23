"""Test double of the tray: a StatusNotifierWatcher (org.kde.StatusNotifierWatcher)
that is also a registered host. It records the items that register, reads
their properties, reads their menus through com.canonical.dbusmenu and clicks
them as a panel would."""

import dataclasses
import os
import re
import threading

from gi.repository import GLib

from .waiting import wait_until

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
DEFAULT_ITEM_PATH = "/StatusNotifierItem"

INTERFACE = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg type="s" name="service" direction="in"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg type="s" name="service" direction="in"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s" name="service"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s" name="service"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


@dataclasses.dataclass(frozen=True)
class TrayItem:
    """A registered item: the bus name that serves it and its object path."""
    service: str
    path: str
    sender: str

    @property
    def registration(self):
        return self.service + self.path


@dataclasses.dataclass
class MenuNode:
    id: int
    properties: dict
    children: list

    @property
    def raw_label(self):
        return self.properties.get("label", "")

    @property
    def label(self):
        """The label as a panel shows it: "__" is one "_", any other "_" marks the access key."""
        return re.sub(r"_(.)?", lambda match: match.group(1) or "", self.raw_label)

    @property
    def is_separator(self):
        return self.properties.get("type") == "separator"

    def find(self, label):
        """The first node below this one (depth first) with that label."""
        for child in self.children:
            if child.label == label:
                return child
            found = child.find(label)
            if found is not None:
                return found
        return None


class TrayHost:
    def __init__(self, bus):
        self._bus = bus
        self._condition = threading.Condition()
        self._items = []

    def start(self):
        self._bus.export(WATCHER_PATH, INTERFACE, self._on_method_call, self._on_get_property)
        self._bus.subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                            "/org/freedesktop/DBus", self._on_name_owner_changed)
        self._bus.own_name(WATCHER_NAME)
        # Being a host too tells items that someone shows them.
        self._bus.own_name(f"org.kde.StatusNotifierHost-{os.getpid()}")

    # -- what registered

    def items(self):
        with self._condition:
            return list(self._items)

    def wait_for_item(self, timeout=20.0):
        return wait_until(lambda: (self.items() or [None])[0], timeout, message="a tray item to register")

    def wait_until_gone(self, item, timeout=10.0):
        wait_until(lambda: item not in self.items(), timeout, message=f"tray item {item.registration} to go")

    # -- reading an item

    def properties(self, item):
        """Every property of the item, unpacked to Python values."""
        (values,) = self._bus.call(item.service, item.path, "org.freedesktop.DBus.Properties", "GetAll",
                                   GLib.Variant("(s)", (ITEM_INTERFACE,)), "(a{sv})")
        return values

    def property(self, item, name):
        (value,) = self._bus.call(item.service, item.path, "org.freedesktop.DBus.Properties", "Get",
                                  GLib.Variant("(ss)", (ITEM_INTERFACE, name)), "(v)")
        return value

    def tooltip_title(self, item):
        """The title of the ToolTip property, (icon name, icon pixmaps, title, description)."""
        return self.property(item, "ToolTip")[2]

    def menu(self, item):
        """The item's whole menu as a tree of MenuNode, read with GetLayout."""
        path = self.property(item, "Menu")
        self._bus.call(item.service, path, MENU_INTERFACE, "AboutToShow",
                       GLib.Variant("(i)", (0,)), "(b)")
        revision, layout = self._bus.call(item.service, path, MENU_INTERFACE, "GetLayout",
                                          GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        return _menu_node(layout)

    # -- clicking an item

    def activate(self, item, x=0, y=0):
        """A primary (left) click on the icon."""
        self._bus.call(item.service, item.path, ITEM_INTERFACE, "Activate", GLib.Variant("(ii)", (x, y)))

    def secondary_activate(self, item, x=0, y=0):
        """A middle click on the icon."""
        self._bus.call(item.service, item.path, ITEM_INTERFACE, "SecondaryActivate",
                       GLib.Variant("(ii)", (x, y)))

    def context_menu(self, item, x=0, y=0):
        """A right click, for items that show their own menu."""
        self._bus.call(item.service, item.path, ITEM_INTERFACE, "ContextMenu", GLib.Variant("(ii)", (x, y)))

    def click_menu_item(self, item, node_id):
        """Chooses a menu entry, as a panel does: Event(id, "clicked", data, time)."""
        path = self.property(item, "Menu")
        self._bus.call(item.service, path, MENU_INTERFACE, "Event",
                       GLib.Variant("(isvu)", (node_id, "clicked", GLib.Variant("i", 0), 0)))

    def wait_for_menu_entry(self, item, label, timeout=20.0):
        """Waits for the item's menu to hold an entry with that label (saved links reach the menu
        some time after the page that sent them has loaded); returns its MenuNode."""
        return wait_until(lambda: self.menu(item).find(label), timeout, message=f"the tray menu entry {label!r}")

    def click_menu_label(self, item, label):
        node = self.menu(item).find(label)
        if node is None:
            raise AssertionError(f"the tray menu has no entry {label!r}")
        self.click_menu_item(item, node.id)

    # -- the watcher's side

    def _on_method_call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = parameters.unpack()
            # Some items pass their object path and are served by the sender.
            if service.startswith("/"):
                item = TrayItem(sender, service, sender)
            else:
                item = TrayItem(service, DEFAULT_ITEM_PATH, sender)
            with self._condition:
                self._items = [known for known in self._items if known.registration != item.registration]
                self._items.append(item)
                self._condition.notify_all()
            invocation.return_value(None)
            connection.emit_signal(None, WATCHER_PATH, WATCHER_NAME, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (item.registration,)))
        elif method == "RegisterStatusNotifierHost":
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def _on_get_property(self, connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [item.registration for item in self.items()])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def _on_name_owner_changed(self, connection, sender, path, interface, signal, parameters):
        name, old_owner, new_owner = parameters.unpack()
        if new_owner:
            return
        with self._condition:
            gone = [item for item in self._items if name in (item.service, item.sender)]
            self._items = [item for item in self._items if item not in gone]
            self._condition.notify_all()
        for item in gone:
            connection.emit_signal(None, WATCHER_PATH, WATCHER_NAME, "StatusNotifierItemUnregistered",
                                   GLib.Variant("(s)", (item.registration,)))


def _menu_node(layout):
    node_id, properties, children = layout
    return MenuNode(node_id, dict(properties), [_menu_node(child) for child in children])
