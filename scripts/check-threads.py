#!/usr/bin/env python3
"""Fails when product code outside platform/ starts a thread of its own.

Every thread belongs to the background-job facility (platform/BackgroundJob) or the worker registry
(platform/WorkerThread), so that a quit stops and joins it. Tests, benchmarks, fuzz targets and tools are
not the product. Usage: check-threads.py [source-root]
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wiring_figures import blank_comments_and_strings  # noqa: E402

SKIPPED = {"platform", "tests", "bench", "fuzz", "tools", "docs", "scripts", "res", "cmake", "third_party"}
# A thread object, a thread start or a pool; naming a thread's id or asking for the current one is fine.
THREAD = re.compile(
    r"\bstd::j?thread\b(?!::id)"
    r"|\bpthread_create\b"
    r"|\bboost::thread\b(?!::id)"
    r"|\bstd::async\b"
    r"|\bQtConcurrent\b"
    r"|\bQThreadPool\b"
    r"|\bQThread\b(?!::currentThread\b)"
)
INCLUDE = re.compile(r"^\s*#\s*include\b[^\n]*", re.M)


def blank(match):
    # Keeps the line count, so that reported lines stay right.
    return re.sub(r"[^\n]", " ", match.group(0))


def sites(root):
    found = []
    for top in sorted(os.listdir(root)):
        full = os.path.join(root, top)
        if top in SKIPPED or top.startswith((".", "build")) or not os.path.isdir(full):
            continue
        for folder, dirs, files in os.walk(full):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                text = INCLUDE.sub(blank, blank_comments_and_strings(text))
                for mo in THREAD.finditer(text):
                    line = text.count("\n", 0, mo.start()) + 1
                    found.append(f"{os.path.relpath(path, root)}:{line}: {mo.group(0)}")
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = sites(root)
    for site in found:
        print(site + " starts a thread outside the background-job facility and the worker registry")
    if found:
        print(f"{len(found)} thread site(s) outside platform/")
        return 1
    print("threads: every thread is started through platform/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
