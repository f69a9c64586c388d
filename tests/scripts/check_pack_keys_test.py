#!/usr/bin/env python3
"""The pack-entry check against small trees: which notices it lets through and which it stops."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-pack-keys.py")

PACKS = {
    "res/lang/ENG.ini": "[Dlg]\nstrSaved=Saved!\nstrAsk=Delete it?\n\n[Other]\nstrX=x\n",
    "res/lang/CHN.ini": "[Dlg]\nstrSaved=保存成功!\nstrAsk=确定要删除吗?\n\n[Other]\nstrX=x\n",
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**PACKS, **files}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        r = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return r.returncode, r.stdout


class PackKeyCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("in every pack", {"wall/ui/D.cpp": 'auto n = Notice::FromPack("Dlg", "strSaved", "x");\n'}, 0, None),
            ("over two lines", {"scenes/S.h": 'auto n = Notice::FromPack(\n    "Dlg", "strAsk");\n'}, 0, None),
            ("named through a constant", {"video/V.cpp": 'auto n = Notice::FromPack(kSection, "strNone");\n'}, 0,
             None),
            ("outside the product folders", {"tests/T.cpp": 'Notice::FromPack("Dlg", "strNone");\n'}, 0, None),
            ("missing in one pack", {"shell/ui/S.cpp": 'Notice::FromPack("Dlg", "strSaved");\n',
                                     "res/lang/FANTI.ini": "[Dlg]\nstrAsk=x\n"}, 1,
             "shell/ui/S.cpp:1: [Dlg] strSaved is missing in FANTI.ini"),
            ("key in another section", {"matrix/M.cpp": '\nNotice::FromPack("Other", "strSaved");\n'}, 1,
             "matrix/M.cpp:2: [Other] strSaved is missing in CHN.ini, ENG.ini"),
            ("section nowhere", {"link/L.cpp": 'Notice::FromPack("Gone", "strX");\n'}, 1,
             "[Gone] strX is missing in CHN.ini, ENG.ini"),
            ("commented out in one pack", {"model/M.cpp": 'Notice::FromPack("Dlg", "strOld");\n',
                                           "res/lang/ENG.ini": "[Dlg]\n;strOld=old\n",
                                           "res/lang/CHN.ini": "[Dlg]\nstrOld=旧\n"}, 1,
             "[Dlg] strOld is missing in ENG.ini\n"),
        ]
        for what, files, code, text in cases:
            with self.subTest(what):
                rc, out = run(files)
                self.assertEqual(rc, code, out)
                if text:
                    self.assertIn(text, out)


if __name__ == "__main__":
    unittest.main()
