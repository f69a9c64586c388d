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
  box requests  message boxes asked for in a logic folder (the layer check's pattern; the message-box
                seam's own files left out)
  notice types  the types that carry what the operator is told: classes and structs named ...Notice, and
                plain text where a notice sink takes a string
  notice sinks  the installers named Set...Notice...Sink or Set...Notice...Presenter

Usage: wiring_figures.py [source-root] [--list]   (--list prints every hit)
"""
import os
import re
import sys

SUBSYSTEMS = ["wall", "video", "scenes", "matrix", "devicecfg", "overlays", "remote"]
LOGIC = ["platform", "base", "link", "model", "shell"] + SUBSYSTEMS
FOLDERS = (["platform", "base", "link", "model", "shell", "widgets", "shell/ui", "mainwindow"] + SUBSYSTEMS +
           [s + "/ui" for s in SUBSYSTEMS])

GETTER_DECL = re.compile(r"^(?![\s#/])(?!return\b)[\w:<>,\*& ]+?[\s\*&](Get\w+)\(\s*\)\s*;", re.M)
INSTALLER_DECL = re.compile(r"^(?![\s#/])(?!return\b)[\w:<>,\*& ]+?[\s\*&]((?:Set|Install|Uninstall)\w+)\(",
                            re.M)
TARGET_SLOT = re.compile(r"^(?![\s#/])\w+\s+(Set\w+Target)\(", re.M)

# A message box asked for: the layer check rejects it in a logic folder.
BOX_REQUEST = re.compile(r'\b(GetUiNotifier\s*\(|ShowMessage\s*\(|QMessageBox\b|UiNotifier\b)')
CODE_COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)
NOTICE_TYPE = re.compile(r"^\s*(?:struct|class)\s+(\w*Notice)\b(?!\s*;)", re.M)
NOTICE_SINK = re.compile(r"^(?![\s#/])[\w:<>,\*& ]+?[\s\*&](Set\w*Notice\w*(?:Sink|Presenter))\(([^;]*)\)\s*;", re.M)

# Each holder idiom with the pattern that finds one of its instances.
HOLDERS = {
    "SingletonSlot": re.compile(r"^(?!\s*//).*\bSingletonSlot<(?!T\b)", re.M),
    # A class made once per process through the per-class factory base (its slot is the base's, so the
    # SingletonSlot pattern above does not see it).
    "per-class singleton": re.compile(r"\bpublic\s+ManagerFactory<(?!T\b)\w+>"),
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


def blank_comments_and_strings(text):
    """Comments and string literals as spaces, the lines kept where they were."""
    return CODE_COMMENT_OR_STRING.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def box_requests(root):
    """(path, line, what) of each message box asked for in a logic folder."""
    hits = []
    for path, text in product_files(root):
        folder = os.path.dirname(path)
        if folder not in LOGIC or os.path.basename(path).startswith("UiNotifier."):
            continue
        code = blank_comments_and_strings(text)
        for mo in BOX_REQUEST.finditer(code):
            hits.append((path, code.count("\n", 0, mo.start()) + 1, mo.group(1).rstrip("( ")))
    return hits


def notices(root):
    """The notice types and the notice sinks, each name with the header that declares it."""
    types = {}
    sinks = {}
    for path, text in product_files(root):
        if not path.endswith(".h"):
            continue
        text = strip_comments(text)
        for mo in NOTICE_TYPE.finditer(text):
            types.setdefault(mo.group(1), path)
        for mo in NOTICE_SINK.finditer(text):
            sinks.setdefault(mo.group(1), path)
            if "std::string" in mo.group(2):
                types.setdefault("text (" + mo.group(1) + ")", path)
    return types, sinks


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
    boxes = box_requests(root)
    print(f"box requests in logic folders: {len(boxes)} in {len(set(b[0] for b in boxes))} files")
    types, sinks = notices(root)
    print(f"notice types: {len(types)} ({', '.join(sorted(types))})")
    print(f"notice sinks: {len(sinks)} ({', '.join(sorted(sinks))})")
    if listing:
        for name, path in sorted(getters.items()):
            print(f"getter {name} {path} calls={sum(1 for c in calls if c[2] == name)}")
        for name, path in sorted(installers.items()):
            print(f"installer {name} {path}")
        for kind, hits in holders.items():
            for path, line, text in hits:
                print(f"holder [{kind}] {path}:{line}: {text}")
        for path, line, what in boxes:
            print(f"box {path}:{line}: {what}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
