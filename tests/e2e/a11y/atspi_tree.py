#!/usr/bin/env python3
"""Prints what a screen reader sees of a running program through AT-SPI:
one line per accessible object, "role<TAB>name<TAB>description<TAB>states"
(states comma-separated), depth-first. Usage: atspi_tree.py APP_NAME.
Exit status 2 when the program is not on the accessibility bus."""
import sys

import pyatspi


def walk(node, out, depth=0):
    if node is None or depth > 40:
        return
    try:
        states = node.getState().getStates()
        names = ",".join(sorted(pyatspi.stateToString(s) for s in states))
        out.append("\t".join([node.getRoleName(), node.name or "",
                              node.description or "", names]))
        for child in node:
            walk(child, out, depth + 1)
    except Exception:  # an object that went away while we read it
        return


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == wanted:
            out = []
            walk(app, out)
            print("\n".join(out))
            return 0
    print("not on the bus: " + ", ".join(a.name for a in desktop if a is not None),
          file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
