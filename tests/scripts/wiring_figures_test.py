#!/usr/bin/env python3
"""The wiring figures of what the operator is told, against small trees."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import wiring_figures  # noqa: E402


def measured(files, figure):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return figure(root)


class BoxRequests(unittest.TestCase):
    def test_counted_only_as_code_in_logic_folders(self):
        cases = [
            # (file, text, expected hits)
            ("shell/S.cpp", "void f() { GetUiNotifier()->MessageBox(t, c, b, i); }\n", ["shell/S.cpp:1"]),
            ("devicecfg/D.cpp", "void f() {\n    ShowMessage(t);\n    ShowMessage(u);\n}\n",
             ["devicecfg/D.cpp:2", "devicecfg/D.cpp:3"]),
            ("platform/P.cpp", "int f() { QMessageBox box; return box.exec(); }\n", ["platform/P.cpp:1"]),
            ("wall/ui/D.cpp", "void f() { ShowMessage(t); }\n", []),
            ("widgets/NoticePresenter.cpp", "int f() { return GetUiNotifier()->MessageBox(t, c, b, i); }\n", []),
            ("wall/W.cpp", '// never ShowMessage( here\nconst char* k = "QMessageBox";\n', []),
            # The seam itself is where a box is made, not a request for one.
            ("platform/UiNotifier.h", "std::shared_ptr<UiNotifier> GetUiNotifier();\n", []),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                hits = measured({path: text}, wiring_figures.box_requests)
                self.assertEqual([f"{p}:{n}" for p, n, _ in hits], expected)


class Holders(unittest.TestCase):
    def test_per_class_singletons_are_counted_once_each(self):
        tree = {
            "link/ManagerFactory.h": "template <typename T> class ManagerFactory {\n"
                                     "    static constinit inline SingletonSlot<T, SlotEnd::AtExit> s_instance;\n};\n",
            "link/Q.h": "class CQueue : public ManagerFactory<CQueue> {\n    friend class ManagerFactory<CQueue>;\n};\n",
            "link/C.h": "class C3D : public CCard, public ManagerFactory<C3D> {\n};\n",
            "model/M.h": "// class Old : public ManagerFactory<Old> {\nclass CPlain {\n};\n",
        }
        holders = measured(tree, lambda root: wiring_figures.measure(root)[3])
        self.assertEqual([(p, n) for p, n, _ in holders["per-class singleton"]], [("link/C.h", 1), ("link/Q.h", 1)])
        self.assertEqual(holders["SingletonSlot"], [])


class Notices(unittest.TestCase):
    def test_types_and_sinks(self):
        cases = [
            ("one value, one sink", {
                "platform/Notice.h": "struct Notice {\n};\nclass NoticeQueue {\n};\n"
                                     "NoticeQueue::Sink SetNoticeSink(NoticeQueue::Sink sink);\n",
                "widgets/NoticePresenter.h": "class NoticePresenter {\n};\n",
            }, ["Notice"], ["SetNoticeSink"]),
            ("a type per layer, a sink per layer, one taking plain text", {
                "link/LinkNotice.h": "struct LinkNotice {\n};\n"
                                     "LinkNoticePresenter SetLinkNoticePresenter(LinkNoticePresenter p);\n",
                "model/ModelNotice.h": "struct ModelNotice {\n};\n"
                                       "void SetModelNoticeSink(std::function<void(const ModelNotice&)> s);\n",
                "video/V.h": "void SetVideoNoticeSink(std::function<void(const std::string&)> sink);\n",
                "shell/F.h": "struct FrameNotice;\n// struct OldNotice {\n",
            }, ["LinkNotice", "ModelNotice", "text (SetVideoNoticeSink)"],
                ["SetLinkNoticePresenter", "SetModelNoticeSink", "SetVideoNoticeSink"]),
            ("members and sources do not count", {
                "link/DeviceSocket.h": "class DeviceSocket {\n    void SetNoticeSink(Sink sink);\n};\n",
                "video/V.cpp": "struct PortNotice {\n};\n",
            }, [], []),
        ]
        for name, tree, types, sinks in cases:
            with self.subTest(name):
                found_types, found_sinks = measured(tree, wiring_figures.notices)
                self.assertEqual(sorted(found_types), types)
                self.assertEqual(sorted(found_sinks), sinks)


if __name__ == "__main__":
    unittest.main()
