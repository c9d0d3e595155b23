"""Test double of the desktop notification server (org.freedesktop.Notifications,
Desktop Notifications Specification 1.2): records every Notify call. It reads body
markup, as most servers do, unless told otherwise; and it can be made to own its name
but never answer, as a hung server does."""

import dataclasses
import html
import re
import threading

from gi.repository import GLib

from .waiting import wait_until

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" name="id" direction="in"/>
    </method>
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
    <signal name="ActionInvoked">
      <arg type="u" name="id"/>
      <arg type="s" name="action_key"/>
    </signal>
  </interface>
</node>
"""

# With "body-markup" the server renders tags and entities in a body; without it, shows it as it is.
MARKUP_CAPABILITIES = ["actions", "body", "body-markup"]
PLAIN_CAPABILITIES = ["actions", "body"]
SERVER_INFORMATION = ("velkora-e2e-notifications", "Velkora tests", "1.0", "1.2")
CLOSED_BY_CALL = 3


@dataclasses.dataclass(frozen=True)
class Notification:
    id: int
    app_name: str
    replaces_id: int
    app_icon: str
    summary: str
    body: str
    actions: list
    hints: dict
    expire_timeout: int
    sender: str
    markup: bool  # whether the server advertised body markup when it got this

    @property
    def text(self):
        """The body as the server shows it: with markup, tags drawn (here dropped) and entities read."""
        if not self.markup:
            return self.body
        return html.unescape(re.sub(r"<[^>]*>", "", self.body))


class NotificationServer:
    def __init__(self, bus):
        self._bus = bus
        self._condition = threading.Condition()
        self._received = []
        self._next_id = 1
        self._capabilities = MARKUP_CAPABILITIES
        self._unanswered = None  # a list while the server hangs

    def start(self):
        self._bus.export(PATH, INTERFACE, self._on_method_call)
        self._bus.own_name(NAME)

    def set_capabilities(self, capabilities):
        with self._condition:
            self._capabilities = list(capabilities)

    def hang(self):
        """From now on the server keeps its name but answers no call."""
        with self._condition:
            self._unanswered = []

    def recover(self):
        """Answers calls again; those it held are never answered."""
        with self._condition:
            self._unanswered = None

    def unanswered(self):
        """The methods called while the server hung."""
        with self._condition:
            return [method for method, _ in self._unanswered or []]

    def received(self):
        with self._condition:
            return list(self._received)

    def clear(self):
        with self._condition:
            self._received.clear()

    def wait_for(self, count=1, timeout=10.0, summary=None):
        """The notifications received so far, once there are at least count
        (of that summary, when one is given)."""
        def enough():
            matching = [n for n in self.received() if summary is None or n.summary == summary]
            return matching if len(matching) >= count else None

        return wait_until(enough, timeout, message=f"{count} notification(s)"
                          + (f" titled {summary!r}" if summary else ""))

    def _on_method_call(self, connection, sender, path, interface, method, parameters, invocation):
        with self._condition:
            if self._unanswered is not None:
                self._unanswered.append((method, invocation))  # held, so no reply ever goes out
                self._condition.notify_all()
                return
            capabilities = self._capabilities
        if method == "Notify":
            app_name, replaces_id, app_icon, summary, body, actions, hints, timeout = parameters.unpack()
            with self._condition:
                notification_id = replaces_id or self._next_id
                if not replaces_id:
                    self._next_id += 1
                self._received.append(Notification(
                    notification_id, app_name, replaces_id, app_icon, summary, body,
                    list(actions), dict(hints), timeout, sender, "body-markup" in capabilities))
                self._condition.notify_all()
            invocation.return_value(GLib.Variant("(u)", (notification_id,)))
        elif method == "CloseNotification":
            (notification_id,) = parameters.unpack()
            invocation.return_value(None)
            connection.emit_signal(sender, PATH, NAME, "NotificationClosed",
                                   GLib.Variant("(uu)", (notification_id, CLOSED_BY_CALL)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (capabilities,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", SERVER_INFORMATION))
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)
