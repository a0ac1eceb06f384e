#!/usr/bin/python3
"""Keeps the ICCCM WM_STATE of the top-level windows of one X display.

The test displays (Xvfb) run no window manager. Wine then waits for a
window manager that never comes: before it hides a managed window it waits
up to two seconds for WM_STATE to say the window is shown, on every hide and
every close of a top-level window. This client does that one part of a
window manager's work and nothing else: a window that is mapped gets
WM_STATE with the state its WM_HINTS ask for (normal, or iconic), a window
that is unmapped loses it (withdrawn). It never redirects, moves, resizes,
decorates or focuses a window.

It also gives the display the resource database that a desktop session's
start loads (xrdb), when it has none. Without any database Xlib rereads
~/.Xdefaults and ~/.Xdefaults-<host> at every resource lookup, and Wine's
display driver looks up two resources at every font selection: on a bare
Xvfb each drawn text line opened four missing files.

    wm_state.py [--ready FILE]

The display is $DISPLAY. With --ready the file is written once the client
listens. It ends when the display goes away.
"""
import sys

from Xlib import X, Xatom, display, error

NORMAL, ICONIC = 1, 3
STATE_HINT = 1 << 1  # WM_HINTS flag: initial_state is given
# What a desktop session's start puts into an empty database; it touches no
# resource that Wine or the program reads.
SESSION_RESOURCES = b"*customization:\t-color\n"


def main():
    ready = None
    if len(sys.argv) == 3 and sys.argv[1] == "--ready":
        ready = sys.argv[2]
    d = display.Display()
    root = d.screen().root
    wm_state = d.intern_atom("WM_STATE")
    resources = d.intern_atom("RESOURCE_MANAGER")
    if root.get_full_property(resources, X.AnyPropertyType) is None:
        root.change_property(resources, Xatom.STRING, 8, SESSION_RESOURCES)
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    if ready:
        with open(ready, "w") as f:
            f.write("ready\n")
    catch = error.CatchError()
    while True:
        try:
            ev = d.next_event()
        except Exception:  # the display went away
            return 0
        try:
            if ev.type == X.MapNotify and ev.event == root and not ev.override:
                state = NORMAL
                hints = ev.window.get_wm_hints()
                if hints and hints.flags & STATE_HINT and hints.initial_state == ICONIC:
                    state = ICONIC
                ev.window.change_property(wm_state, wm_state, 32, [state, X.NONE], onerror=catch)
            elif ev.type == X.UnmapNotify and ev.event == root:
                ev.window.delete_property(wm_state, onerror=catch)
            d.flush()
        except error.XError:
            pass  # the window was destroyed meanwhile


if __name__ == "__main__":
    sys.exit(main())
