#!/usr/bin/env python3
"""Fails when product code builds a Notice from a language-pack entry that one of the packs lacks
(Notice::FromPack("Section", "key", ...) with both names written out): the operator of that language would
read the fallback, or an empty box, instead of the pack's text, and no one sees it until an operator does.

The packs are res/lang/*.ini ("[Section]" lines, then "key=text" lines). Usage: check-pack-keys.py [root]
"""
import os
import re
import sys

PRODUCT = ["platform", "base", "link", "model", "shell", "wall", "video", "scenes", "matrix", "devicecfg",
           "overlays", "remote", "widgets", "mainwindow"]
NAMED = re.compile(r'\bNotice::FromPack\(\s*"([^"\\]+)"\s*,\s*"([^"\\]+)"')


def read_pack(path):
    """{section: set of keys} of one pack."""
    entries = {}
    section = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1].strip()
                entries.setdefault(section, set())
            elif "=" in line and section is not None and not line.startswith((";", "#")):
                entries[section].add(line.split("=", 1)[0].strip())
    return entries


def named_entries(root):
    """(path, line, section, key) of every pack entry a notice names with both names written out."""
    for folder in PRODUCT:
        top = os.path.join(root, folder)
        for dirpath, _, names in sorted(os.walk(top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for mo in NAMED.finditer(text):
                    line = text.count("\n", 0, mo.start()) + 1
                    yield os.path.relpath(path, root), line, mo.group(1), mo.group(2)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    lang = os.path.join(root, "res", "lang")
    packs = {name: read_pack(os.path.join(lang, name)) for name in sorted(os.listdir(lang)) if name.endswith(".ini")}
    if not packs:
        print("no language packs under res/lang")
        return 1
    errors = []
    count = 0
    for rel, line, section, key in named_entries(root):
        count += 1
        missing = [name for name, entries in packs.items() if key not in entries.get(section, ())]
        if missing:
            errors.append(f"{rel}:{line}: [{section}] {key} is missing in {', '.join(missing)}")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} pack entr{'y' if len(errors) == 1 else 'ies'} missing")
        return 1
    print(f"pack entries: the {count} notices name are in every pack ({', '.join(packs)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
