"""Protocol text and status literals outside link/, for scripts/check-layers.py.

  code literal    a string literal whose text is frame text (letters, digits and , . % < > only) with a
                  field that is a command code of the link: the code of one of its Cmd... methods, a code
                  its code writes as a literal of its own, or a reply status link/LinkStatus.h names. The name a call through the link's calls carries
                  (a literal argument of CallLink..., or of a call that hands the link's worker its work
                  as a CCommunicateManager& lambda) is a label for the log and the busy popup, not text
                  sent.
  status literal  a comparison with a number of what a Cmd... method returned: the call itself, a
                  variable it initialised, or a reply's Status().
"""
import os
import re

CODE_COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)
CMD_NAME = re.compile(r"\bCmd([A-Z][A-Z0-9]{3})\b")
QUOTED_CODE = re.compile(r'"([A-Z][A-Z0-9]{3})"')
# Words the link's caption map keeps beside the codes.
NOT_CODES = {"FAIL"}
FRAME_TEXT = re.compile(r"[A-Za-z0-9.,%<>]+")
CALL_LABEL_CALLEE = re.compile(r"\bCallLink\w*$")
NUMBER = r"-?\s*(?:0[xX][0-9A-Fa-f]+|\d+)\b"
COMPARE = r"(?:==|!=|<=|>=|<(?![<=])|>(?![>=]))"
CMD_CALL = re.compile(r"\bCmd[A-Z]\w*\s*\(")
COMPARED_WITH_NUMBER = re.compile(r"\s*" + COMPARE + r"\s*" + NUMBER)
# A variable declared with an initialiser: its name and where the initialiser starts.
DECLARED = re.compile(r"\b(?:int|auto|std::int32_t|int32_t)\s+(\w+)\s*=(?!=)")
STATUS_COMPARED = re.compile(r"\.Status\(\)\s*" + COMPARE + r"\s*" + NUMBER)


def blank(text, strings=True):
    """Comments (and string literals, unless `strings` is off) as spaces, the lines kept where they were."""
    def sub(m):
        if not strings and m.group(0).startswith('"'):
            return m.group(0)
        return re.sub(r"[^\n]", " ", m.group(0))
    return CODE_COMMENT_OR_STRING.sub(sub, text)


def link_codes(root):
    """The command codes of link/: its Cmd... methods', its code literals' and the statuses LinkStatus.h names."""
    codes = set()
    folder = os.path.join(root, "link")
    if not os.path.isdir(folder):
        return codes
    for name in sorted(os.listdir(folder)):
        if name.endswith((".h", ".cpp", ".inc")):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            codes.update(CMD_NAME.findall(text))
            codes.update(QUOTED_CODE.findall(text if name == "LinkStatus.h" else blank(text, strings=False)))
    return codes - NOT_CODES


def enclosing_call(code, pos):
    """(open, close) of the parentheses `pos` stands directly in, or None when it stands in no call."""
    depth = 0
    for i in range(pos - 1, -1, -1):
        c = code[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth:
                depth -= 1
                continue
            if c != "(":
                return None
            return i, matching_close(code, i)
        elif c == ";" and depth == 0:
            return None
    return None


def matching_close(code, open_at):
    depth = 0
    for i in range(open_at, len(code)):
        if code[i] in "([{":
            depth += 1
        elif code[i] in ")]}":
            depth -= 1
            if depth == 0:
                return i
    return len(code)


def callee(code, open_at):
    """The name before a call's parenthesis, its template arguments skipped."""
    i = open_at
    while i > 0 and code[i - 1].isspace():
        i -= 1
    if i > 0 and code[i - 1] == ">":
        depth = 0
        while i > 0:
            i -= 1
            if code[i] == ">":
                depth += 1
            elif code[i] == "<":
                depth -= 1
                if depth == 0:
                    break
    m = re.search(r"[\w:]+$", code[:i])
    return m.group(0) if m else ""


def is_call_label(code, pos):
    call = enclosing_call(code, pos)
    if call is None:
        return False
    open_at, close = call
    return bool(CALL_LABEL_CALLEE.search(callee(code, open_at))) or "CCommunicateManager" in code[open_at:close]


def code_literals(text, codes):
    """(line, literal) of each string literal holding a command code of the link."""
    with_strings = blank(text, strings=False)
    code = blank(text)
    hits = []
    for mo in re.finditer(r'"(?:\\.|[^"\\\n])*"', with_strings):
        body = mo.group(0)[1:-1]
        if not FRAME_TEXT.fullmatch(body) or not any(f in codes for f in re.split(r"[,<>]", body)):
            continue
        if is_call_label(code, mo.start()):
            continue
        hits.append((code.count("\n", 0, mo.start()) + 1, mo.group(0)))
    return hits


def status_literals(text):
    """(line, what) of each comparison of a link status with a number."""
    code = blank(text)
    hits = []
    names = set()
    for mo in CMD_CALL.finditer(code):
        close = matching_close(code, mo.end() - 1)
        after = COMPARED_WITH_NUMBER.match(code, close + 1)
        if after:
            hits.append((code.count("\n", 0, mo.start()) + 1, mo.group(0).rstrip("( ") + after.group(0)))
    for mo in DECLARED.finditer(code):
        end = code.find(";", mo.end())
        if CMD_CALL.search(code, mo.end(), end if end >= 0 else len(code)):
            names.add(mo.group(1))
    for name in sorted(names):
        for mo in re.finditer(r"\b" + re.escape(name) + r"\s*" + COMPARE + r"\s*" + NUMBER, code):
            hits.append((code.count("\n", 0, mo.start()) + 1, re.sub(r"\s+", " ", mo.group(0))))
    for mo in STATUS_COMPARED.finditer(code):
        hits.append((code.count("\n", 0, mo.start()) + 1, re.sub(r"\s+", " ", mo.group(0))))
    return sorted(set(hits))
