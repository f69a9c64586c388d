#!/usr/bin/env python3
"""Fails when product code includes a header from a layer above its own, when two folders of one layer
include each other in a circle, when a logic folder includes a Qt Widgets header or asks for a message
box (logic returns or posts a Notice; the presenter in widgets/ shows it), or when code outside widgets/
builds a message box of its own (every box is a Notice shown through the presenter).

Layers, bottom up: platform, base, link, model, shell, the subsystems' logic, widgets, the widget folders
(shell/ui and each subsystem's ui/), mainwindow. Usage: check-layers.py [source-root]

Also fails when the calls of process-wide getters outside mainwindow/ (as scripts/wiring_figures.py counts
them), in total or in one top folder, exceed the ceiling stored for it in scripts/getter-calls-ceiling.txt
(a folder without a ceiling has none to spend): the figures may only fall, and each ceiling is lowered with
its figure.

Also fails when a widget folder (shell/ui, <subsystem>/ui, widgets, mainwindow) calls a `Cmd…` method of the link or sleeps
other than inside a call through the link's calls (`CallLink(...)`, link/LinkCalls.h): the window never
waits for the device. The calls not converted yet are counted per file, with their reason, in
scripts/ui-device-calls-pending.txt; a file may only go down from its count.

Also fails when one subsystem (logic or ui/) includes another's header, unless the include is listed in
scripts/sideways-includes.txt ("file header reason" per line): what two subsystems share lives a floor
lower. A listed include that is gone fails too, so the list only shrinks.

Also fails when code outside link/ writes protocol text (a string literal holding a command code of the
link) or compares a link status with a number (scripts/link_protocol.py says what counts): a request goes
through a Cmd... method or a typed query of the link, a status test through the predicates of
link/LinkStatus.h. The literals not moved yet, and the few kept with their reason, are listed in
scripts/protocol-literals.txt ("file code reason" per line); a listed one that is gone fails too, so the
list only shrinks.

Also fails when more UI test fixtures keep the program's GUI thread (and so the check of exchanges started
on it) off than scripts/gui-thread-pending-fixtures.txt allows; the figure may only fall.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import link_protocol  # noqa: E402
import wiring_figures  # noqa: E402

SUBSYSTEMS = ["wall", "video", "scenes", "matrix", "devicecfg", "overlays", "remote"]
CORE = ["platform", "base", "link", "model", "shell"]


def allowed_targets(folder):
    """The folders that `folder` may include from, its own included."""
    if folder in CORE:
        return set(CORE[: CORE.index(folder) + 1])
    below_shell = set(CORE)
    if folder in SUBSYSTEMS:
        return below_shell | set(SUBSYSTEMS)
    if folder == "widgets":
        return below_shell | {"widgets"}
    if folder.endswith("/ui"):
        return below_shell | set(SUBSYSTEMS) | {"widgets", "shell/ui"} | {s + "/ui" for s in SUBSYSTEMS}
    if folder == "mainwindow":
        return None  # the top: anything
    raise KeyError(folder)


PRODUCT = CORE + SUBSYSTEMS + ["widgets", "shell/ui", "mainwindow"] + [s + "/ui" for s in SUBSYSTEMS]
LOGIC = set(CORE) | set(SUBSYSTEMS)
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]', re.M)
BOX_REQUEST = wiring_figures.BOX_REQUEST
OWN_BOX = re.compile(r"\bQMessageBox\b")


UI_FOLDERS = ["shell/ui"] + [s + "/ui" for s in SUBSYSTEMS] + ["widgets", "mainwindow"]
# A method of the link called by name; a declaration or definition has no "." or "->" before it.
DEVICE_CALL = re.compile(r"(?:\.|->)\s*(Cmd[A-Z]\w*)\s*\(")
SLEEP = re.compile(r"\b(sleep_for|sleep_until|usleep|msleep|QThread::sleep|nanosleep)\b|(?<![\w.>:])sleep\s*\(")
BOUNDARY = re.compile(r"\bCallLink(?:FromWindow)?\s*(?:<[^;]*?>)?\s*\(")


def boundary_spans(code):
    """The argument spans of the calls through the link's calls: what runs on the link's worker."""
    spans = []
    for mo in BOUNDARY.finditer(code):
        depth = 0
        for i in range(mo.end() - 1, len(code)):
            if code[i] == "(":
                depth += 1
            elif code[i] == ")":
                depth -= 1
                if depth == 0:
                    spans.append((mo.end(), i))
                    break
    return spans


def source_files(root, folders):
    """(folder, path, text) of every header and source file in the folders, in order."""
    for folder in folders:
        full = os.path.join(root, folder)
        if not os.path.isdir(full):
            continue
        for name in sorted(os.listdir(full)):
            if name.endswith((".h", ".cpp")):
                with open(os.path.join(full, name), encoding="utf-8", errors="replace") as f:
                    yield folder, folder + "/" + name, f.read()


def ui_device_waits(root):
    """{path: [(line, what)]} of each Cmd… call and sleep in a widget folder outside the boundary."""
    found = {}
    for folder, rel, text in source_files(root, UI_FOLDERS):
        code = wiring_figures.blank_comments_and_strings(text)
        spans = boundary_spans(code)
        for pattern in (DEVICE_CALL, SLEEP):
            for mo in pattern.finditer(code):
                if any(a <= mo.start() < b for a, b in spans):
                    continue
                line = code.count("\n", 0, mo.start()) + 1
                found.setdefault(rel, []).append((line, (mo.group(1) or "sleep").strip()))
    return found


def listed_rows(root, name):
    """The rows of scripts/<name>, each split into at most three fields, comments left out."""
    path = os.path.join(root, "scripts", name)
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [parts for parts in (l.split(None, 2) for l in f if not l.startswith("#")) if len(parts) >= 2]


def ui_device_pending(root):
    """{path: count} from scripts/ui-device-calls-pending.txt ("path count reason" per line)."""
    return {parts[0]: int(parts[1]) for parts in listed_rows(root, "ui-device-calls-pending.txt")}


def sideways_listed(root):
    """{(file, header): reason} from scripts/sideways-includes.txt."""
    return {(parts[0], parts[1]): parts[2].strip() if len(parts) > 2 else ""
            for parts in listed_rows(root, "sideways-includes.txt")}


def getter_ceilings(root):
    """{folder or "total": ceiling} from scripts/getter-calls-ceiling.txt ("folder count" per line), None
    without the file."""
    if not os.path.exists(os.path.join(root, "scripts", "getter-calls-ceiling.txt")):
        return None
    return {parts[0]: int(parts[1]) for parts in listed_rows(root, "getter-calls-ceiling.txt")}


def protocol_listed(root):
    """{(file, code): reason} from scripts/protocol-literals.txt."""
    return {(parts[0], parts[1]): parts[2].strip() if len(parts) > 2 else ""
            for parts in listed_rows(root, "protocol-literals.txt")}


def protocol_errors(root):
    """The layer errors of protocol text and status literals outside link/."""
    codes = link_protocol.link_codes(root)
    allowed = protocol_listed(root)
    seen = set()
    errors = []
    for folder, rel, text in source_files(root, [f for f in PRODUCT if f != "link"]):
        for line, literal in link_protocol.code_literals(text, codes):
            listed = [key for key in allowed if key[0] == rel and key[1] in literal]
            if listed:
                seen.update(listed)
                continue
            errors.append(f"{rel}:{line}: protocol text {literal} outside link/; call a Cmd... method or a typed "
                          "query of the link")
        for line, what in link_protocol.status_literals(text):
            errors.append(f"{rel}:{line}: link status compared with a number ({what}); use the predicates of "
                          "link/LinkStatus.h")
    for rel, code in sorted(set(allowed) - seen):
        errors.append(f"{rel} no longer writes \"{code}\": drop it from scripts/protocol-literals.txt")
    return errors


GUI_THREAD_OFF = re.compile(r"\bOnTheProgramsGuiThread\(\)\s*const\s*override\s*\{\s*return\s+false;")


def gui_thread_pending_fixtures(root):
    """(fixtures that keep the GUI thread off, allowed), or None without the count file."""
    path = os.path.join(root, "scripts", "gui-thread-pending-fixtures.txt")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        allowed = int(next(l for l in f if l.strip() and not l.startswith("#")).strip())
    count = 0
    tests = os.path.join(root, "tests", "ui")
    if os.path.isdir(tests):
        for name in sorted(os.listdir(tests)):
            if name.endswith((".h", ".cpp")):
                with open(os.path.join(tests, name), encoding="utf-8", errors="replace") as f:
                    count += len(GUI_THREAD_OFF.findall(f.read()))
    return count, allowed


def subsystem_of(folder):
    top = folder.split("/")[0]
    return top if top in SUBSYSTEMS else None


def folder_of(path):
    d = os.path.dirname(path)
    return d if d in PRODUCT else None


def widgets_headers():
    for base in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets"):
        if os.path.isdir(base):
            return {n for n in os.listdir(base) if not n.endswith(".h") or n.startswith("q")}
    return set()


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    widget_names = widgets_headers()
    errors = []
    edges = {}
    sideways_allowed = sideways_listed(root)
    sideways_seen = set()
    for folder, rel, text in source_files(root, PRODUCT):
        if folder != "widgets":
            code = wiring_figures.blank_comments_and_strings(text)
            for mo in OWN_BOX.finditer(code):
                line = code.count("\n", 0, mo.start()) + 1
                errors.append(f"{rel}:{line}: builds a message box of its own (present a Notice instead)")
        if folder in LOGIC:
            code = wiring_figures.blank_comments_and_strings(text)
            for mo in BOX_REQUEST.finditer(code):
                line = code.count("\n", 0, mo.start()) + 1
                errors.append(f"{rel}:{line}: logic asks for a message box ({mo.group(1).rstrip('( ')})")
        for mo in INCLUDE.finditer(text):
            line = text.count("\n", 0, mo.start()) + 1
            kind, target = mo.group(1), mo.group(2)
            if kind == "<":
                stem = target.split("/")[-1]
                if folder in LOGIC and (target.startswith("QtWidgets") or stem in widget_names):
                    errors.append(f"{rel}:{line}: logic includes the widget header <{target}>")
                continue
            to = folder_of(target)
            if to is None or to == folder:
                continue
            allowed = allowed_targets(folder)
            if allowed is not None and to not in allowed:
                errors.append(f"{rel}:{line}: includes \"{target}\" from {to}, above {folder}")
            elif subsystem_of(folder) and subsystem_of(to) and subsystem_of(folder) != subsystem_of(to):
                sideways_seen.add((rel, target))
                if (rel, target) not in sideways_allowed:
                    errors.append(f"{rel}:{line}: includes \"{target}\" from the subsystem beside it; move what "
                                  "both use a floor lower (widgets/, model/ or shell/)")
            edges.setdefault(folder, set()).add(to)
    # Circles among folders of one layer.
    state = {}

    def visit(node, stack):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt] if nxt in stack else [node, nxt]
                errors.append("folders include each other in a circle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, stack + [nxt])
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    pending_file = os.path.join(root, "scripts", "layers-pending.txt")
    pending = set()
    if os.path.exists(pending_file):
        with open(pending_file, encoding="utf-8") as f:
            pending = {l.strip() for l in f if l.strip() and not l.startswith("#")}

    def key(e):
        return re.sub(r":\d+:", ":", e)

    ceilings = getter_ceilings(root)
    if ceilings is not None:
        calls = wiring_figures.getter_calls_outside_mainwindow(root)
        per_folder = {}
        for path, _line, _name in calls:
            top = path.split("/", 1)[0]
            per_folder[top] = per_folder.get(top, 0) + 1
        counted = dict(per_folder, total=len(calls))
        lower = []
        for scope in sorted(set(counted) | set(ceilings)):
            count = counted.get(scope, 0)
            if scope not in ceilings:
                errors.append(f"{count} calls of process-wide getters in {scope}/, which has no ceiling in "
                              "scripts/getter-calls-ceiling.txt; hand the object over instead")
            elif count > ceilings[scope]:
                where = "outside mainwindow/" if scope == "total" else f"in {scope}/"
                errors.append(f"{count} calls of process-wide getters {where}, above the ceiling of "
                              f"{ceilings[scope]} (scripts/getter-calls-ceiling.txt); hand the object over instead")
            elif count < ceilings[scope]:
                lower.append(f"{scope} to {count}")
        note = f", lower the ceiling of {', '.join(lower)}" if lower else ""
        print(f"getter calls outside mainwindow/: {len(calls)} (ceiling {ceilings.get('total')}{note})")
    errors += protocol_errors(root)
    for rel, target in sorted(set(sideways_allowed) - sideways_seen):
        errors.append(f"{rel} no longer includes \"{target}\": drop it from scripts/sideways-includes.txt")
    gui_off = gui_thread_pending_fixtures(root)
    if gui_off is not None:
        count, allowed = gui_off
        if count > allowed:
            errors.append(f"{count} UI test fixtures run without the program's GUI thread, above the {allowed} of "
                          "scripts/gui-thread-pending-fixtures.txt; send the request through the link's calls")
        elif count < allowed:
            print(f"UI test fixtures without the GUI thread: {count}, lower "
                  "scripts/gui-thread-pending-fixtures.txt to it")
    listed = ui_device_pending(root)
    waits = ui_device_waits(root)
    for rel, hits in sorted(waits.items()):
        allowed = listed.get(rel, 0)
        if len(hits) > allowed:
            for line, what in hits:
                errors.append(f"{rel}:{line}: {what} in a widget folder: the window waits for the device; "
                              "send it through CallLink (link/LinkCalls.h)")
        elif len(hits) < allowed:
            print(f"{rel}: {len(hits)} device calls outside the link's calls, lower its count in "
                  "scripts/ui-device-calls-pending.txt")
    for rel in sorted(set(listed) - set(waits)):
        print(f"{rel}: no device calls outside the link's calls left, drop it from scripts/ui-device-calls-pending.txt")
    for e in errors:
        print(("pending: " if key(e) in pending else "") + e)
    errors = [e for e in errors if key(e) not in pending]
    if errors:
        print(f"{len(errors)} layer error(s)")
        return 1
    print("layers: no upward include")
    return 0


if __name__ == "__main__":
    sys.exit(main())
