#!/usr/bin/env python3
"""Counts how the program is wired by process-wide state, so the figures can be compared over time.

  getters       free functions declared at namespace scope in a product header, named Get..., taking no
                argument (process-wide state read without being handed anything)
  getter calls  calls of those getters in product code, their own declaration and definition left out;
                split into outside and inside mainwindow/
  installers    free functions declared at namespace scope in a product header named Set..., Install...
                or Uninstall...
  holders       the holder idioms, each by its own pattern (see HOLDERS)
  target slots  the Set...Target installers of model/LoadTargets.h

Usage: wiring_figures.py [source-root] [--list]   (--list prints every hit)
"""
import os
import re
import sys

SUBSYSTEMS = ["wall", "video", "scenes", "matrix", "devicecfg", "overlays", "remote"]
FOLDERS = (["platform", "base", "link", "model", "shell", "widgets", "shell/ui", "mainwindow"] + SUBSYSTEMS +
           [s + "/ui" for s in SUBSYSTEMS])

GETTER_DECL = re.compile(r"^(?![\s#/])(?!return\b)[\w:<>,\*& ]+?[\s\*&](Get\w+)\(\s*\)\s*;", re.M)
INSTALLER_DECL = re.compile(r"^(?![\s#/])(?!return\b)[\w:<>,\*& ]+?[\s\*&]((?:Set|Install|Uninstall)\w+)\(",
                            re.M)
TARGET_SLOT = re.compile(r"^(?![\s#/])\w+\s+(Set\w+Target)\(", re.M)

# Each holder idiom with the pattern that finds one of its instances.
HOLDERS = {
    "SingletonSlot": re.compile(r"^(?!\s*//).*\bSingletonSlot<(?!T\b)", re.M),
    "GuardedValue": re.compile(r"^(?!\s*//).*\bGuardedValue<(?!T\b)", re.M),
    "TargetSlot": re.compile(r"^\s*TargetSlot<\w+>\s+\w+;", re.M),
    "constructor-set instance pointer": re.compile(r"\bg_\w+(?:\.store\(this\)|\s*=\s*this;)"),
    "mutex-held owning pointer": re.compile(r"^(?:static\s+)?std::(?:unique|shared)_ptr<[^;()]*>\s+g_\w+", re.M),
    "function-local static": re.compile(
        r"^\s+static\s+(?!constexpr\b|const\b|inline\b)[\w:<>,\*& ]+?[\s\*&]\w+\s*[{=;]", re.M),
    "mutable global": re.compile(
        r"^(?!\s)(?!.*\b(?:SingletonSlot|GuardedValue|TargetSlot)<)(?:static\s+)?(?!const\b|constexpr\b|extern\b|using\b|namespace\b|template\b|class\b|struct\b|enum\b"
        r"|typedef\b|return\b)(?!std::(?:unique|shared)_ptr<)(?!(?:SingletonSlot|GuardedValue|TargetSlot)<)"
        r"[\w:<>,\* ]+?\s\**g_\w+\s*(?:[{=;\[])", re.M),
    "lookup by object name": re.compile(r"findChild<[^>]+>\(\s*(?:QStringLiteral|QString|\")"),
    # The one a context part is reached through by a kept getter: each scope a context opens.
    "context binding": re.compile(r"^\s*ContextBinding<[^;]*>::Scope\s+\w+", re.M),
}


def product_files(root):
    for folder in FOLDERS:
        full = os.path.join(root, folder)
        if not os.path.isdir(full):
            continue
        for name in sorted(os.listdir(full)):
            if name.endswith((".h", ".cpp")):
                path = folder + "/" + name
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    yield path, f.read()


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def measure(root):
    files = [(p, strip_comments(t)) for p, t in product_files(root)]
    getters = {}
    installers = {}
    slots = []
    for path, text in files:
        if not path.endswith(".h"):
            continue
        for mo in GETTER_DECL.finditer(text):
            getters.setdefault(mo.group(1), path)
        for mo in INSTALLER_DECL.finditer(text):
            installers.setdefault(mo.group(1), path)
        if path == "model/LoadTargets.h":
            slots = [mo.group(1) for mo in TARGET_SLOT.finditer(text)]
    calls = []
    if getters:
        call = re.compile(r"\b(" + "|".join(sorted(getters)) + r")\(")
        definition = re.compile(r"^(?![\s#])[\w:<>,\*& ]+?[\s\*&](?:\w+::)?(\w+)\([^)]*\)\s*(?:const\s*)?[;{]")
        for path, text in files:
            for n, line in enumerate(text.split("\n"), 1):
                declared = definition.match(line)
                for mo in call.finditer(line):
                    if declared and declared.group(1) == mo.group(1):
                        continue
                    calls.append((path, n, mo.group(1)))
    holders = {}
    for kind, pattern in HOLDERS.items():
        hits = []
        for path, text in files:
            if kind == "function-local static" and not path.endswith(".cpp"):
                continue
            for mo in pattern.finditer(text):
                hits.append((path, text.count("\n", 0, mo.start()) + 1, mo.group(0).strip()))
        holders[kind] = hits
    return getters, calls, installers, holders, slots


def getter_calls_outside_mainwindow(root):
    _, calls, _, _, _ = measure(root)
    return [c for c in calls if not c[0].startswith("mainwindow/")]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    getters, calls, installers, holders, slots = measure(root)
    outside = [c for c in calls if not c[0].startswith("mainwindow/")]
    print(f"getters of process-wide state: {len(getters)}")
    print(f"getter calls: {len(calls)} ({len(outside)} outside mainwindow/)")
    print(f"installers (free Set/Install/Uninstall functions): {len(installers)} in "
          f"{len(set(installers.values()))} headers")
    used = [k for k, v in holders.items() if v]
    print(f"holder idioms in use: {len(used)} of {len(holders)}")
    for kind, hits in holders.items():
        print(f"  {kind}: {len(hits)}")
    print(f"load target slots: {len(slots)}")
    if listing:
        for name, path in sorted(getters.items()):
            print(f"getter {name} {path} calls={sum(1 for c in calls if c[2] == name)}")
        for name, path in sorted(installers.items()):
            print(f"installer {name} {path}")
        for kind, hits in holders.items():
            for path, line, text in hits:
                print(f"holder [{kind}] {path}:{line}: {text}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
