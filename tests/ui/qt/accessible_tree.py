#!/usr/bin/python3
# Prints what a screen reader reads of the running window "QX2 to QX1 map
# converter" over AT-SPI: one line per object, tab-separated: its role, its
# name, its description, and the names of the objects labelling it.
import sys
import time

import pyatspi


def find_window(limit_seconds):
    deadline = time.monotonic() + limit_seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is None:
                continue
            for window in application:
                if window is not None and window.name.startswith("QX2 to QX1 map converter"):
                    return window
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    labels = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    print("\t".join([node.getRoleName(), node.name, node.description, "|".join(labels)]))
    for child in node:
        walk(child, depth + 1)


window = find_window(float(sys.argv[1]) if len(sys.argv) > 1 else 20)
if window is None:
    sys.exit("no window came up on the accessibility bus")
walk(window)
