#!/usr/bin/python3
"""Reads the open picker as a screen reader does, over AT-SPI.

    atspi_tree.py HOST_PID [SECONDS]

Finds the host's application on the accessibility bus, walks its tree and
checks that every focusable control that is shown has a name, that the
widgets which paint items list them as named children, and that moving
through those items with keys (sent with xdotool) reports the focus on the
child the key moved to. Prints one line per problem and fails with any.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

HOST_PID = int(sys.argv[1])
DEADLINE = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 90.0)

# The widgets whose painted items a reader lists, found by their accessible
# name (or one of them: the collection may rename them): the roles their
# items may take, the least number of items, and the key that moves the
# current item one step on.
ITEM_WIDGETS = [
    ("card roller", ("Colour cards",), ("list item",), 3, "Down"),
    ("My palette", ("My palette",), ("list item", "table cell"), 24, "Right"),
    ("moods", ("Moods",), ("radio button", "check box"), 2, "Right"),
    ("tab bar", ("Pages",), ("page tab",), 2, "Right"),
    ("schemes", ("Schemes", "Colour schemes"), ("radio button", "list item"), 2, "Right"),
]
MAX_NODES = 20000
MAX_TABS = 40

problems = []


def remaining():
    return DEADLINE - time.monotonic()


def pump(seconds):
    """Lets the bus deliver what is pending, for at most seconds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + min(seconds, max(remaining(), 0))
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    while remaining() > 0:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == HOST_PID:
                    return app
            except GLib.Error:
                pass
        time.sleep(0.2)
    return None


def role_of(node):
    return node.getRoleName()


def states_of(node):
    try:
        return node.getState()
    except GLib.Error:
        return None


def walk(root):
    """Every node under root, breadth first, bounded."""
    nodes, queue = [], [root]
    while queue and len(nodes) < MAX_NODES and remaining() > 0:
        node = queue.pop(0)
        nodes.append(node)
        try:
            count = node.childCount
        except GLib.Error:
            continue
        for i in range(count):
            child = node.getChildAtIndex(i)
            if child is not None:
                queue.append(child)
    return nodes


def describe(node):
    try:
        return "%s %r" % (role_of(node), node.name)
    except GLib.Error:
        return "(gone)"


def item_children(widget):
    """The painted items: the children that are no widget of their own."""
    items = []
    for i in range(widget.childCount):
        child = widget.getChildAtIndex(i)
        if child is None:
            continue
        # A child widget has children or is a plain control; an item of
        # ours is a leaf with one of the item roles.
        items.append(child)
    return items


def focused_index(widget, items):
    for index, item in enumerate(items):
        state = states_of(item)
        if state is not None and state.contains(pyatspi.STATE_FOCUSED):
            return index
    return None


def widget_has_focus(widget, items):
    state = states_of(widget)
    if state is not None and state.contains(pyatspi.STATE_FOCUSED):
        return True
    return focused_index(widget, items) is not None


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], timeout=10, check=False)


focus_events = []


def on_focus(event):
    if event.detail1 == 1:
        focus_events.append(event.source)


def main():
    app = find_application()
    if app is None:
        print("FAIL: the host (pid %d) is not on the accessibility bus" % HOST_PID)
        return 1
    # Live answers: the test reads states right after a key.
    app.set_cache_mask(Atspi.Cache.NONE)
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    # The application learns of the listener through the registry.
    pump(1.0)

    nodes = walk(app)
    print("%d accessible objects" % len(nodes))
    named_controls = 0
    for node in nodes:
        state = states_of(node)
        if state is None or not state.contains(pyatspi.STATE_FOCUSABLE) or not state.contains(pyatspi.STATE_SHOWING):
            continue
        if not (node.name or "").strip():
            parent = node.parent
            problems.append("focusable %s without a name (in %s)" % (role_of(node), describe(parent)))
        else:
            named_controls += 1
    print("%d focusable controls shown, named" % named_controls)
    if named_controls < 15:
        problems.append("only %d named focusable controls: the tree is not read" % named_controls)

    for what, names, roles, least, move in ITEM_WIDGETS:
        if remaining() <= 0:
            problems.append("out of time before %s" % what)
            break
        candidates = [n for n in nodes if (n.name or "") in names]
        shown = [n for n in candidates if (states_of(n) or pyatspi.StateSet()).contains(pyatspi.STATE_SHOWING)]
        widget = (shown or candidates or [None])[0]
        if widget is None:
            problems.append("%s: no widget named %s" % (what, " or ".join(repr(n) for n in names)))
            continue
        items = [c for c in item_children(widget) if role_of(c) in roles]
        unnamed = [i for i, item in enumerate(items) if not (item.name or "").strip()]
        print("%s: %s with %d items, e.g. %s" % (what, describe(widget), len(items),
                                                 "; ".join(repr(i.name) for i in items[:3])))
        if len(items) < least:
            problems.append("%s: %d items of role %s, expected at least %d" % (what, len(items), "/".join(roles), least))
            continue
        if unnamed:
            problems.append("%s: items %s have no name" % (what, unnamed))
        if not (states_of(widget) or pyatspi.StateSet()).contains(pyatspi.STATE_SHOWING):
            continue

        # Tab to the widget, as a keyboard user does.
        for _ in range(MAX_TABS):
            if widget_has_focus(widget, items) or remaining() <= 0:
                break
            key("Tab")
            pump(0.15)
        pump(0.3)
        if not widget_has_focus(widget, items):
            problems.append("%s: Tab never reached it" % what)
            continue
        before = focused_index(widget, items)
        if before is None:
            problems.append("%s: it has the focus but no item is reported focused" % what)
            continue
        del focus_events[:]
        key(move)
        expected = min(before + 1, len(items) - 1)
        after = None
        end = time.monotonic() + 5
        while time.monotonic() < end and remaining() > 0:
            pump(0.1)
            items = [c for c in item_children(widget) if role_of(c) in roles]
            after = focused_index(widget, items)
            if after == expected and any(source.get_index_in_parent() == items[expected].get_index_in_parent()
                                         for source in focus_events if source is not None):
                break
        reported = [describe(s) for s in focus_events if s is not None]
        print("%s: %s moved the focus from item %s to item %s; focus events on %s" % (what, move, before, after,
                                                                                       reported))
        if after != expected:
            problems.append("%s: after %s the focused item is %s, expected %d" % (what, move, after, expected))
        elif not any(s is not None and s.get_index_in_parent() == items[expected].get_index_in_parent()
                     for s in focus_events):
            problems.append("%s: no focus event on item %d" % (what, expected))

    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
