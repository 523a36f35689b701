#!/usr/bin/python3
"""Reads the accessibility tree of a running front-end test (its process id the argument) through
AT-SPI, as a screen reader reads it, and checks the main window and the level dialog: roles,
names, the value boxes' captions, and nothing shown of what lies outside a window."""
import sys
import time

import pyatspi


def find_app(pid):
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    sys.exit("no application of process %d on the accessibility bus" % pid)


def walk(node, depth=0):
    yield node
    if depth > 12:
        return
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


app = find_app(int(sys.argv[1]))
windows = {w.name: w for w in app if w is not None}
main = windows.get("ゼニトロン２")
level = windows.get("レベル設定")
check(main is not None and main.getRole() == pyatspi.ROLE_FRAME,
      "the main window is a frame named ゼニトロン２ (windows: %s)"
      % ", ".join("%s %s" % (w.getRoleName(), w.name) for w in windows.values()))
check(level is not None and level.getRole() == pyatspi.ROLE_DIALOG, "the level dialog is a dialog named レベル設定")

if level is not None:
    nodes = list(walk(level))
    radios = [n for n in nodes if n.getRole() == pyatspi.ROLE_RADIO_BUTTON]
    names = [n.name for n in radios]
    check(names == ["レベル１（易）", "レベル２", "レベル３", "レベル４", "レベル５"],
          "the level dialog's options are radio buttons named by their levels: %s" % names)
    check(all(n.description == "レベル設定" for n in radios), "each level option names its group")
    check(all(showing(n) for n in radios), "the level options are showing")
    check(not any(n.getRole() == pyatspi.ROLE_CHECK_BOX for n in nodes), "no check box in the level dialog")
    check(any(n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK" for n in nodes), "an OK push button")

if main is not None:
    nodes = list(walk(main))
    byname = {}
    for n in nodes:
        byname.setdefault(n.name, []).append(n)

    def one(name):
        found = byname.get(name, [])
        check(len(found) >= 1, "something named %s in the main window" % name)
        return found[0] if found else None

    for name in ("上向きの矢印", "ゼニトロン２のロゴ", "為替レートのチャート"):
        n = one(name)
        check(n is None or n.getRole() == pyatspi.ROLE_IMAGE, "%s is an image" % name)
    check(not any(n.getRole() == pyatspi.ROLE_CHECK_BOX for n in nodes), "no check box in the main window")

    # Each value box is labelled by its caption.
    def labelled_by(n):
        out = []
        for r in n.getRelationSet():
            if r.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                out += [r.getTarget(i).name for i in range(r.getNTargets())]
        return out

    captions = set()
    for n in nodes:
        captions.update(labelled_by(n))
    for caption in ("手持ちの円", "手持ちのドル", "TTS", "TTB", "貴方の今年の年俸", "円換算時の総額"):
        check(caption in captions, "a value box labelled by its caption %s" % caption)

    # Shown: the dealing buttons. Out of sight, beyond the window's edge: the unit panel.
    buy = one("情報を買う")
    check(buy is None or (showing(buy) and buy.getRole() == pyatspi.ROLE_PUSH_BUTTON), "情報を買う is a push button that shows")
    for name in ("単", "位", "選", "択", "取引単位", "１０万ドル", "１０億ドル"):
        for n in byname.get(name, []):
            check(not showing(n), "%s, outside the window, is not showing" % name)

for f in failures:
    print("FAIL:", f)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
