"""One connection to the session bus, with a GLib main loop on its own thread.

The doubles export their objects here. Method calls to them and signal
callbacks arrive on the loop's thread; a test reads what they recorded from its
own thread under their locks. Outgoing calls (call_sync) may be made from any
thread: GDBus does not need the caller's loop for them."""

import threading

from gi.repository import Gio, GLib


class BusThread:
    def __init__(self, address):
        self._address = address
        self._context = GLib.MainContext.new()
        self._loop = GLib.MainLoop.new(self._context, False)
        self._thread = None
        self.connection = None

    def start(self):
        started = threading.Event()
        failure = []

        def run():
            self._context.push_thread_default()
            try:
                self.connection = Gio.DBusConnection.new_for_address_sync(
                    self._address,
                    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                    | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                    None, None)
                self.connection.set_exit_on_close(False)
            except GLib.Error as error:
                failure.append(error)
            started.set()
            if not failure:
                self._loop.run()
            self._context.pop_thread_default()

        self._thread = threading.Thread(target=run, name="session-bus", daemon=True)
        self._thread.start()
        started.wait()
        if failure:
            raise RuntimeError(f"cannot connect to the session bus: {failure[0].message}")

    def run_in_loop(self, function, *args):
        """Runs function on the loop's thread, waits for it and returns its result.

        Objects must be exported and signals subscribed there, so that their
        callbacks come on that thread."""
        if threading.current_thread() is self._thread:
            return function(*args)
        done = threading.Event()
        outcome = {}

        def call(*_user_data):
            try:
                outcome["value"] = function(*args)
            except BaseException as error:  # handed back to the caller's thread
                outcome["error"] = error
            done.set()
            return GLib.SOURCE_REMOVE

        source = GLib.idle_source_new()
        source.set_callback(call)
        source.attach(self._context)
        if not done.wait(timeout=30):
            raise RuntimeError(f"the bus thread did not run {function!r}")
        if "error" in outcome:
            raise outcome["error"]
        return outcome.get("value")

    def own_name(self, name):
        """Takes a well-known name at once, or fails when someone else has it."""
        reply = self.connection.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            GLib.Variant("(su)", (name, 4)),  # DBUS_NAME_FLAG_DO_NOT_QUEUE
            GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 5000, None)
        if reply.unpack()[0] != 1:  # DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER
            raise RuntimeError(f"the bus name {name} is taken")

    def export(self, path, interface_xml, method_call, get_property=None):
        """Exports one interface at path; returns the registration id."""
        info = Gio.DBusNodeInfo.new_for_xml(interface_xml).interfaces[0]
        return self.run_in_loop(
            self.connection.register_object, path, info, method_call, get_property, None)

    def subscribe(self, sender, interface, member, path, callback):
        return self.run_in_loop(
            self.connection.signal_subscribe, sender, interface, member, path, None,
            Gio.DBusSignalFlags.NONE, callback)

    def call(self, destination, path, interface, method, parameters=None, reply_type=None, timeout=5.0):
        """A blocking method call; returns the unpacked reply tuple."""
        reply = self.connection.call_sync(
            destination, path, interface, method, parameters,
            GLib.VariantType(reply_type) if reply_type else None,
            Gio.DBusCallFlags.NONE, int(timeout * 1000), None)
        return reply.unpack() if reply is not None else None

    def stop(self):
        if self._thread is None:
            return
        # A test may have ended the bus under the connection.
        alive = self.connection is not None and not self.connection.is_closed()
        if alive:
            self.connection.flush_sync(None)
        self._context.invoke_full(GLib.PRIORITY_DEFAULT, self._loop.quit)
        self._thread.join(timeout=5)
        if alive:
            self.connection.close_sync(None)
        self._thread = None
