#!/usr/bin/env python3
"""The thread check against small trees: what it lets through and what it stops."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-threads.py")


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return r.returncode, r.stdout


class ThreadCheck(unittest.TestCase):
    def test_platform_tests_and_mentions_that_start_nothing_pass(self):
        rc, out = run({
            "platform/WorkerThread.cpp": "std::thread t([] {});\n",
            "tests/x/T.cpp": "std::thread t([] {}); pthread_create(0, 0, 0, 0);\n",
            "bench/B.cpp": "std::async([] {});\n",
            "wall/ui/V.cpp": "#include <QThread>\nif (QThread::currentThread() == thread()) {}\n",
            "scenes/S.cpp": "// never a hand-made std::thread\n/* nor a QThreadPool */\nstd::thread::id owner;\n",
        })
        self.assertEqual(rc, 0, out)

    def test_each_thread_start_outside_platform_fails(self):
        cases = [
            ("scenes/S.cpp", "std::thread worker([] {});\n"),
            ("video/V.h", "std::jthread decoder;\n"),
            ("link/L.cpp", "pthread_create(&id, nullptr, run, nullptr);\n"),
            ("remote/R.cpp", "boost::thread serve(run);\n"),
            ("model/M.cpp", "auto f = std::async(std::launch::async, run);\n"),
            ("mainwindow/M.cpp", "QtConcurrent::run(work);\n"),
            ("wall/ui/W.cpp", "QThreadPool::globalInstance()->start(task);\n"),
            ("matrix/ui/D.cpp", "QThread* t = QThread::create(work);\n"),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                rc, out = run({path: text})
                self.assertEqual(rc, 1, out)
                self.assertIn(path + ":1:", out)


if __name__ == "__main__":
    unittest.main()
