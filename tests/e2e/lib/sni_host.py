#!/usr/bin/env python3
"""A status-bar watcher and host of the tests' own, on the session bus of $DBUS_SESSION_BUS_ADDRESS.

It owns org.kde.StatusNotifierWatcher (with a host registered), takes the items' registrations
and drives the registered item as a desktop's panel would. One JSON object a line: events on
stdout ({"event": "ready"}, {"event": "registered", ...}); requests on stdin ({"id": n,
"cmd": ...}), each answered with {"id": n, "ok": true, "result": ...} or {"id": n, "ok": false,
"error": ...}. Requests: "item" (the item's properties), "activate", "secondary-activate",
"layout" (the menu's items), "click" (with "label": sends "clicked" to the item of that label)."""

import json
import sys

from gi.repository import Gio, GLib

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
items = []  # (bus name, object path), in the order they registered


def emit(message):
    sys.stdout.write(json.dumps(message, ensure_ascii=False) + "\n")
    sys.stdout.flush()


def on_watcher_call(connection, sender, path, interface, method, params, invocation):
    if method == "RegisterStatusNotifierItem":
        (service,) = params.unpack()
        # A path stands for an item on the caller's connection; a name for /StatusNotifierItem on it.
        item = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
        items.append(item)
        invocation.return_value(None)
        connection.emit_signal(None, "/StatusNotifierWatcher", WATCHER_NAME, "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (item[0] + item[1],)))
        emit({"event": "registered", "service": service, "sender": sender})
    else:
        invocation.return_value(None)


def on_watcher_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", [n + p for n, p in items])
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    return GLib.Variant("i", 0)


def call(interface, method, args, reply_type=None, path=None):
    name, item_path = items[-1]
    return bus.call_sync(name, path or item_path, interface, method, args,
                         GLib.VariantType(reply_type) if reply_type else None,
                         Gio.DBusCallFlags.NONE, 5000, None)


def pixmap_sizes(pixmaps):
    # Read without unpacking the bytes into Python lists: the full size is a megabyte.
    found = []
    for i in range(pixmaps.n_children()):
        pixmap = pixmaps.get_child_value(i)
        width, height = pixmap.get_child_value(0).get_int32(), pixmap.get_child_value(1).get_int32()
        found.append([width, height, pixmap.get_child_value(2).get_data_as_bytes().get_size() == width * height * 4])
    return found


def item_properties():
    reply = call("org.freedesktop.DBus.Properties", "GetAll", GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)),
                 "(a{sv})")
    props = {}
    entries = reply.get_child_value(0)
    for i in range(entries.n_children()):
        entry = entries.get_child_value(i)
        props[entry.get_child_value(0).get_string()] = entry.get_child_value(1).get_variant()
    plain = {name: props[name].unpack() for name in props if name not in ("IconPixmap", "ToolTip")}
    tooltip = props.get("ToolTip")
    return {
        "category": plain.get("Category"),
        "id": plain.get("Id"),
        "title": plain.get("Title"),
        "status": plain.get("Status"),
        "tooltip": tooltip.get_child_value(2).get_string() if tooltip else None,
        "itemIsMenu": plain.get("ItemIsMenu"),
        "menu": plain.get("Menu"),
        # Width, height, and whether the bytes fill them at four a pixel.
        "pixmaps": pixmap_sizes(props["IconPixmap"]) if "IconPixmap" in props else [],
    }


def menu_path():
    return item_properties()["menu"]


def menu_items():
    path = menu_path()
    revision, (root_id, root_props, children) = call(
        "com.canonical.dbusmenu", "GetLayout", GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))", path).unpack()
    found = []
    for child_id, props, _ in children:
        found.append({"id": child_id, "label": props.get("label"), "type": props.get("type", "standard"),
                      "enabled": props.get("enabled", True), "visible": props.get("visible", True)})
    return found


def click(label):
    path = menu_path()
    target = next((i for i in menu_items() if i["label"] == label), None)
    if target is None:
        raise LookupError(f"no menu item {label!r}")
    call("com.canonical.dbusmenu", "Event",
         GLib.Variant("(isvu)", (target["id"], "clicked", GLib.Variant("i", 0), 0)), None, path)
    return target["id"]


def handle(request):
    cmd = request["cmd"]
    if cmd == "item":
        return item_properties()
    if cmd in ("activate", "secondary-activate"):
        method = "Activate" if cmd == "activate" else "SecondaryActivate"
        call("org.kde.StatusNotifierItem", method, GLib.Variant("(ii)", (0, 0)))
        return None
    if cmd == "layout":
        return menu_items()
    if cmd == "click":
        return click(request["label"])
    raise ValueError(f"unknown request {cmd!r}")


def on_stdin(channel, condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    request = json.loads(line)
    try:
        emit({"id": request["id"], "ok": True, "result": handle(request)})
    except Exception as error:  # every failure goes back to the test as its answer
        emit({"id": request["id"], "ok": False, "error": str(error)})
    return True


node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
bus.register_object("/StatusNotifierWatcher", node.interfaces[0], on_watcher_call, on_watcher_property, None)
Gio.bus_own_name_on_connection(bus, WATCHER_NAME, Gio.BusNameOwnerFlags.NONE,
                               lambda *_: emit({"event": "ready"}),
                               lambda *_: emit({"event": "lost"}))
loop = GLib.MainLoop()
stdin = GLib.IOChannel.unix_new(sys.stdin.fileno())
GLib.io_add_watch(stdin, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_stdin)
loop.run()
