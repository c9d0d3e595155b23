#!/usr/bin/python3
"""A small StatusNotifierItem with a two-entry dbusmenu, for proving the tray
host double. It registers with the watcher, then prints one JSON line per call
it receives ({"call": "Activate", "args": [x, y]}, {"call": "Event", ...})."""

import json
import os
import sys

from gi.repository import Gio, GLib

ITEM_PATH = "/StatusNotifierItem"
MENU_PATH = "/MenuBar"

ITEM_XML = """
<node><interface name="org.kde.StatusNotifierItem">
  <method name="Activate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
  <method name="ContextMenu"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
  <method name="Scroll"><arg type="i" direction="in"/><arg type="s" direction="in"/></method>
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
</interface></node>
"""

MENU_XML = """
<node><interface name="com.canonical.dbusmenu">
  <method name="GetLayout">
    <arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/>
    <arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/>
  </method>
  <method name="Event">
    <arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/>
    <arg type="u" direction="in"/>
  </method>
  <method name="AboutToShow"><arg type="i" direction="in"/><arg type="b" direction="out"/></method>
  <property name="Version" type="u" access="read"/>
  <property name="Status" type="s" access="read"/>
</interface></node>
"""

# 2 x 2 pixels, ARGB in network byte order, as the item specification has it.
PIXMAP = [(2, 2, [0xFF, 0x0B, 0x6E, 0x69] * 4)]


def properties():
    return {
        "Category": GLib.Variant("s", "ApplicationStatus"),
        "Id": GLib.Variant("s", "tray-probe"),
        "Title": GLib.Variant("s", "Tray probe"),
        "Status": GLib.Variant("s", "Active"),
        "IconName": GLib.Variant("s", ""),
        "IconPixmap": GLib.Variant("a(iiay)", PIXMAP),
        "ToolTip": GLib.Variant("(sa(iiay)ss)", ("", [], "Tray probe (3)", "")),
        "ItemIsMenu": GLib.Variant("b", False),
        "Menu": GLib.Variant("o", MENU_PATH),
    }


def menu_layout():
    def entry(node_id, props):
        return GLib.Variant("(ia{sv}av)", (node_id, props, []))

    children = [
        entry(1, {"label": GLib.Variant("s", "Buka"), "enabled": GLib.Variant("b", True)}),
        entry(2, {"type": GLib.Variant("s", "separator")}),
        entry(3, {"label": GLib.Variant("s", "Keluar")}),
    ]
    return GLib.Variant("(u(ia{sv}av))", (1, (0, {"children-display": GLib.Variant("s", "submenu")}, children)))


def report(call, args):
    print(json.dumps({"call": call, "args": args}), flush=True)


def on_item_call(connection, sender, path, interface, method, parameters, invocation):
    report(method, list(parameters.unpack()))
    invocation.return_value(None)


def on_item_property(connection, sender, path, interface, name):
    return properties().get(name)


def on_menu_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "GetLayout":
        invocation.return_value(menu_layout())
    elif method == "AboutToShow":
        invocation.return_value(GLib.Variant("(b)", (False,)))
    else:
        node_id, event_id, data, timestamp = parameters.unpack()
        report(method, [node_id, event_id])
        invocation.return_value(None)


def on_menu_property(connection, sender, path, interface, name):
    return {"Version": GLib.Variant("u", 3), "Status": GLib.Variant("s", "normal")}.get(name)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.register_object(ITEM_PATH, Gio.DBusNodeInfo.new_for_xml(ITEM_XML).interfaces[0],
                        on_item_call, on_item_property, None)
    bus.register_object(MENU_PATH, Gio.DBusNodeInfo.new_for_xml(MENU_XML).interfaces[0],
                        on_menu_call, on_menu_property, None)
    name = f"org.kde.StatusNotifierItem-{os.getpid()}-1"
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                  GLib.Variant("(su)", (name, 4)), None, Gio.DBusCallFlags.NONE, 5000, None)
    bus.call_sync("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                  "RegisterStatusNotifierItem", GLib.Variant("(s)", (name,)), None,
                  Gio.DBusCallFlags.NONE, 5000, None)
    report("registered", [name])
    GLib.MainLoop().run()


if __name__ == "__main__":
    sys.exit(main())
