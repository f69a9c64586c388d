#!/usr/bin/env python3
"""The layer check against small trees: what it lets through and what it stops."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return r.returncode, r.stdout


class LayerCheck(unittest.TestCase):
    def test_downward_includes_pass(self):
        rc, out = run({
            "link/A.h": '#include "base/B.h"\n#include "platform/P.h"\n',
            "mainwindow/M.cpp": '#include "wall/ui/W.h"\n#include "widgets/X.h"\n',
            "wall/ui/W.h": '#include "widgets/X.h"\n#include "wall/Model.h"\n',
        })
        self.assertEqual(rc, 0, out)

    def test_each_upward_include_fails(self):
        cases = [
            ("base/B.cpp", '#include "link/L.h"\n'),
            ("link/L.cpp", '#include "shell/S.h"\n'),
            ("shell/S.cpp", '#include "wall/W.h"\n'),
            ("wall/W.cpp", '#include "widgets/X.h"\n'),
            ("widgets/X.cpp", '#include "scenes/S.h"\n'),
            ("scenes/ui/D.cpp", '#include "mainwindow/MainFrame.h"\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                rc, out = run({path: text})
                self.assertEqual(rc, 1, out)
                self.assertIn(path + ":1:", out)

    def test_widget_header_in_logic_fails(self):
        rc, out = run({"model/M.cpp": "#include <QDialog>\n"})
        if "widget header" not in out:
            self.skipTest("no Qt Widgets headers on this machine")
        self.assertEqual(rc, 1)

    def test_box_request_in_logic_fails(self):
        cases = [
            ("shell/S.cpp", 'void f() { GetUiNotifier()->MessageBox(t, c, b, i); }\n'),
            ("devicecfg/D.cpp", 'void f() {\n    ShowMessage(text);\n}\n'),
            ("platform/P.cpp", 'int f() { QMessageBox box; return box.exec(); }\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                rc, out = run({path: text})
                self.assertEqual(rc, 1, out)
                self.assertIn("message box", out)

    def test_box_request_in_ui_or_comment_passes(self):
        rc, out = run({
            "wall/ui/D.cpp": 'void f() { ShowMessage(text); }\n',
            "widgets/NoticePresenter.cpp": 'int f() { return GetUiNotifier()->MessageBox(t, c, b, i); }\n',
            "wall/W.cpp": '// never ShowMessage( here\nconst char* k = "QMessageBox";\n',
        })
        self.assertEqual(rc, 0, out)

    def test_own_message_box_outside_widgets_fails(self):
        for path in ("overlays/ui/D.cpp", "mainwindow/M.cpp", "shell/ui/S.cpp"):
            with self.subTest(path=path):
                rc, out = run({path: '#include <QMessageBox>\nvoid f() { QMessageBox box; box.exec(); }\n'})
                self.assertEqual(rc, 1, out)
                self.assertIn(path + ":1: builds a message box of its own", out)
        rc, out = run({"widgets/QtUiNotifier.cpp": 'int f() { QMessageBox box; return box.exec(); }\n'})
        self.assertEqual(rc, 0, out)

    def test_peer_circle_fails(self):
        rc, out = run({"wall/A.h": '#include "scenes/B.h"\n', "scenes/B.h": '#include "wall/A.h"\n'})
        self.assertEqual(rc, 1)
        self.assertIn("circle", out)

    def test_sideways_includes_pass_only_while_listed(self):
        listed = "scripts/sideways-includes.txt"
        cases = [
            ("unlisted, logic", {"matrix/M.cpp": '#include "scenes/S.h"\n'}, 1, "beside it"),
            ("unlisted, widgets", {"video/ui/V.cpp": '#include "devicecfg/ui/D.h"\n'}, 1, "beside it"),
            ("listed", {"matrix/M.cpp": '#include "scenes/S.h"\n', listed: "matrix/M.cpp scenes/S.h kept\n"}, 0,
             "no upward include"),
            ("listed but gone", {"matrix/M.cpp": "\n", listed: "matrix/M.cpp scenes/S.h kept\n"}, 1,
             "drop it from scripts/sideways-includes.txt"),
            ("own subsystem", {"matrix/ui/U.cpp": '#include "matrix/M.h"\n'}, 0, "no upward include"),
        ]
        for what, files, code, text in cases:
            with self.subTest(what):
                rc, out = run(files)
                self.assertEqual(rc, code, out)
                self.assertIn(text, out)

    def test_fixtures_without_the_gui_thread_may_only_fall(self):
        off = "class A : public B {\n    bool OnTheProgramsGuiThread() const override { return false; }\n};\n"
        cases = [
            ("at the count", {"tests/ui/A.cpp": off, "scripts/gui-thread-pending-fixtures.txt": "1\n"}, 0),
            ("above it", {"tests/ui/A.cpp": off, "tests/ui/B.cpp": off,
                          "scripts/gui-thread-pending-fixtures.txt": "1\n"}, 1),
            ("below it", {"scripts/gui-thread-pending-fixtures.txt": "1\n"}, 0),
        ]
        for what, files, code in cases:
            with self.subTest(what):
                rc, out = run(files)
                self.assertEqual(rc, code, out)

    def test_pending_entries_are_reported_but_pass(self):
        rc, out = run({
            "scenes/ui/D.cpp": '#include "mainwindow/MainFrame.h"\n',
            "scripts/layers-pending.txt": 'scenes/ui/D.cpp: includes "mainwindow/MainFrame.h" from mainwindow, '
                                          "above scenes/ui\n",
        })
        self.assertIn("pending:", out)
        self.assertNotIn("circle", out)
        self.assertEqual(rc, 0, out)

    def test_getter_calls_may_only_fall(self):
        tree = {
            "model/M.h": "CModel* GetModel();\nvoid SetModel(CModel* m);\n",
            "model/M.cpp": "CModel* GetModel() {\n    return g_model;\n}\nvoid f() { GetModel()->Load(); }\n",
            "wall/W.cpp": "void g() {\n    GetModel()->Save();\n    GetModel()->Load();\n}\n",
            "mainwindow/F.cpp": "void h() { GetModel()->Show(); }\n",
        }
        # Three calls outside mainwindow/ (two in wall/, one in model/): the definition and the main window's
        # call do not count.
        cases = [
            # (ceiling file, fails, what the output says)
            ("total 3\nwall 2\nmodel 1\n", False, "(ceiling 3)"),
            ("total 5\nwall 2\nmodel 3\n", False, "lower the ceiling of model to 1, total to 3"),
            ("total 2\nwall 2\nmodel 1\n", True, "3 calls of process-wide getters outside mainwindow/"),
            # Within the total, but one folder spends more than its own ceiling.
            ("total 3\nwall 1\nmodel 2\n", True, "2 calls of process-wide getters in wall/, above"),
            # A folder without a ceiling has none to spend.
            ("total 3\nwall 2\n", True, "in model/, which has no ceiling"),
        ]
        for ceiling, fails, said in cases:
            with self.subTest(ceiling=ceiling):
                rc, out = run(dict(tree, **{"scripts/getter-calls-ceiling.txt": f"# note\n{ceiling}"}))
                self.assertEqual(rc, 1 if fails else 0, out)
                self.assertIn(said, out)

    def test_device_calls_and_sleeps_in_widget_folders_go_through_the_link_calls(self):
        through = (
            "void D::f() {\n"
            "    CallLink<int>(link.Calls(), m_calls, \"OPEN\",\n"
            "                  [=](CCommunicateManager& l) { return l.CmdOPEN(1, 2); }, done);\n"
            "}\n"
        )
        cases = [
            ("wall/ui/D.cpp", through, 0),
            ("wall/ui/D.h", "int CmdOPEN(int a);  // a declaration\n", 0),
            ("wall/D.cpp", "void f() { GetCommunicateManager()->CmdOPEN(1); std::this_thread::sleep_for(d); }\n", 0),
            ("scenes/ui/D.cpp", "void f() { GetCommunicateManager()->CmdOPEN(1); }\n", 1),
            ("shell/ui/D.cpp", "void f() { m_link.CmdRDID(x); }\n", 1),
            ("video/ui/D.cpp", "void f() { std::this_thread::sleep_for(d); }\n", 1),
            ("video/ui/D.cpp", "void f() { QThread::msleep(5); usleep(3); }\n", 1),
            ("video/ui/D.cpp", "// l.CmdOPEN(1) and sleep(2) in a comment\n", 0),
            # The main window and the shared widgets are widget folders too.
            ("mainwindow/F.cpp", "void f() { GetCommunicateManager()->CmdGMNR(1); }\n", 1),
            ("widgets/W.cpp", "void f() { m_link->CmdRDID(x); }\n", 1),
            ("mainwindow/F.cpp",
             "void f() {\n    CallLinkFromWindow<int>(calls, m_calls, \"GMNN\",\n"
             "        [=](CCommunicateManager& l) { return l.CmdGMNR(1); }, done);\n}\n", 0),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                rc, out = run({path: text})
                self.assertEqual(rc, expected, out)
                if expected:
                    self.assertIn(path + ":1:", out)
                    self.assertIn("CallLink", out)

    def test_listed_device_calls_pass_up_to_their_count(self):
        tree = {"devicecfg/ui/D.cpp": "void f() {\n    m_link->CmdRCUT(1);\n    m_link->CmdWCUT(2);\n}\n"}
        for count, expected in ((2, 0), (3, 0), (1, 1)):
            with self.subTest(count=count):
                listed = f"# note\ndevicecfg/ui/D.cpp {count} not yet converted\n"
                rc, out = run(dict(tree, **{"scripts/ui-device-calls-pending.txt": listed}))
                self.assertEqual(rc, expected, out)
                if count > 2:
                    self.assertIn("lower its count", out)

    def test_protocol_text_outside_link_fails(self):
        link = {
            "link/CommunicateManager.h": "int CmdGCHM(int a);\nint CmdWLGD(int a);\n",
            "link/Colour.cpp": 'bool f() { return Set("WSTN", 1); }\n',
            "link/LinkStatus.h": 'constexpr int kStatusOk = 0; // "RTOK"\n',
        }
        work = "[](CCommunicateManager& l) { return l.CmdGCHM(1); }"
        cases = [
            ("the code of a Cmd method", "matrix/M.cpp", 'auto v = q.QueryCommand("", "GCHM", {"0"}, true);\n', 1),
            ("a code the link writes", "devicecfg/ui/D.cpp", 'void f() { q.SetValueCommand(3, "WSTN", {}); }\n', 1),
            ("a reply status", "overlays/L.cpp", 'bool f(const std::string& r) { return r.find("RTOK") != 0; }\n',
             1),
            ("frame text", "shell/S.cpp", 'std::string f(const std::string& l) { return "<" + l + ",GCHM,0>"; }\n',
             1),
            ("a code before a comma", "base/B.cpp", 'constexpr std::string_view kCode = "GCHM,";\n', 1),
            ("the name of a call through the link's calls", "matrix/ui/U.cpp",
             f'void f() {{ CallLink<int>(calls, m_calls, "GCHM", {work}, done); }}\n', 0),
            ("the name of a call handing the link's worker its work", "wall/W.cpp",
             f'void f() {{ sendWindowCommand(*m_calls, a ? "GCHM" : "WSTN", {work}, done); }}\n', 0),
            ("a code inside the work is still text", "matrix/ui/U.cpp",
             'void f() { CallLink<int>(calls, m_calls, "GCHM", [](CCommunicateManager& l) '
             '{ return q.QueryCommand("", "GCHM", {}, true); }, done); }\n', 1),
            ("a message", "video/V.cpp", 'void f() { failures.emplace_back("Set GCHM Fail!"); }\n', 0),
            ("a file name", "model/M.cpp", 'const char* kFile = "3D GCHM Card.bmp";\n', 0),
            ("a comment", "model/M.cpp", '// asks "GCHM" of the device\nint x;\n', 0),
            ("no code of the link", "model/M.cpp", 'const char* a = "ABCD"; const char* b = "FAIL";\n', 0),
        ]
        for what, path, text, code in cases:
            with self.subTest(what):
                rc, out = run(dict(link, **{path: text}))
                self.assertEqual(rc, code, out)
                if code:
                    self.assertIn(path + ":", out)
                    self.assertIn("protocol text", out)

    def test_protocol_text_passes_only_while_listed(self):
        listed = "scripts/protocol-literals.txt"
        tree = {"link/L.h": "int CmdGCHM(int a);\n"}
        use = {"matrix/M.cpp": 'auto v = q.QueryCommand("", "GCHM", {"0"}, true);\n'}
        cases = [
            ("listed", dict(tree, **use, **{listed: "# note\nmatrix/M.cpp GCHM not moved yet\n"}), 0, "no upward"),
            ("listed for another file", dict(tree, **use, **{listed: "matrix/N.cpp GCHM not moved yet\n"}), 1,
             "protocol text"),
            ("listed but gone", dict(tree, **{"matrix/M.cpp": "\n", listed: "matrix/M.cpp GCHM not moved yet\n"}),
             1, "drop it from scripts/protocol-literals.txt"),
        ]
        for what, files, code, text in cases:
            with self.subTest(what):
                rc, out = run(files)
                self.assertEqual(rc, code, out)
                self.assertIn(text, out)

    def test_link_status_compared_with_a_number_fails(self):
        cases = [
            ("a call's result", "overlays/L.cpp", "void f() {\n    if (link.CmdWLGD(u, p, b) != 0) {}\n}\n", 1),
            ("a variable a call set", "devicecfg/R.cpp",
             "void f() {\n    const int result = link.CmdWINT(a, 2, 0, v);\n    g(result == -1);\n}\n", 1),
            ("a ternary of calls", "overlays/S.cpp",
             "void f() {\n    const int size = t ? l.CmdSTLTEx(1) : l.CmdSTLT(1);\n    if (size < 0) {}\n}\n", 1),
            ("a reply's status", "wall/ui/W.cpp", "void f(const LinkReply<int>& r) {\n    g(r.Status() == 0x10000);\n}\n",
             1),
            ("in the ui as well", "devicecfg/ui/D.cpp",
             "void f() {\n    CallLink<int>(c, m, \"X\", [](CCommunicateManager& l) { return l.CmdRSTF(1) == -1; }, d);\n}\n",
             1),
            ("a predicate", "overlays/L.cpp",
             "void f() {\n    const int r = link.CmdWLGD(u);\n    if (!IsAccepted(r) || IsFailedResult(link.CmdSLGZ(u))) {}\n}\n",
             0),
            ("a value the call filled", "model/M.cpp",
             "void f() {\n    int type = 0;\n    link.CmdGCTP(u, 3, type);\n    g(type == 3);\n}\n", 0),
            ("a named value", "shell/S.cpp", "bool f() {\n    return link.CmdQZKT(u, 1) != kDeviceModel;\n}\n", 0),
            ("inside link/", "link/L.cpp", "int f() {\n    return CmdWLGD(u) != 0 ? -1 : 0;\n}\n", 0),
            ("a comment", "model/M.cpp", "// link.CmdWLGD(u) != 0 was the old test\nint x;\n", 0),
        ]
        for what, path, text, code in cases:
            with self.subTest(what):
                rc, out = run({path: text})
                self.assertEqual(rc, code, out)
                if code:
                    line = next(i for i, l in enumerate(text.split("\n"), 1) if re.search(r"[=!]= |< 0", l))
                    self.assertIn(f"{path}:{line}: link status compared with a number", out)


if __name__ == "__main__":
    unittest.main()
