#!/usr/bin/env python3
"""Listens on the AT-SPI bus as an assistive tool does, for the event types given as arguments.

Prints "ready" once the listeners are registered, then one line for each event received: its
type, its first detail, the text it carries, the role and name of its source and of the source's
parent, the source's description and the text of its Text interface (empty without one),
separated by tabs.
"""
import sys

import pyatspi


def field(value):
    return str(value).replace("\t", " ").replace("\n", " ")


def shown_text(accessible):
    try:
        text = accessible.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ""


def described(accessible):
    """Role and name of the object and of its parent, the object's description and text; empty
    where the object is gone."""
    try:
        parent = accessible.parent
        return [accessible.getRoleName(), accessible.name, parent.getRoleName(), parent.name,
                accessible.description, shown_text(accessible)]
    except Exception:
        return ["", "", "", "", "", ""]


def report(event):
    text = event.any_data if isinstance(event.any_data, str) else ""
    fields = [event.type, event.detail1, text] + described(event.source)
    print("\t".join(field(f) for f in fields), flush=True)


pyatspi.Registry.registerEventListener(report, *sys.argv[1:])
print("ready", flush=True)
pyatspi.Registry.start()
