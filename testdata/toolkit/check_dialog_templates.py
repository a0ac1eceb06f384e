#!/usr/bin/env python3
"""The stock dialogs' templates as the resource compiler builds them.

Compiles the library's resource script with windres, decompiles the result
(windres -O rc) and compares every dialog below with its table: size,
window style, caption, and per control its class, rectangle, text and the
style bits that must be set or clear.

usage: check_dialog_templates.py <windres> <resource script> <include dir>
"""
import re
import subprocess
import sys
import tempfile
import os

WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_BORDER = 0x80000000, 0x10000000, 0x00C00000, 0x00800000
WS_SYSMENU, WS_THICKFRAME, WS_VSCROLL, WS_TABSTOP = 0x00080000, 0x00040000, 0x00200000, 0x00010000
DS_MODALFRAME = 0x80

# id: (set bits, clear bits)
VISIBLE = (WS_VISIBLE, 0)
HIDDEN = (0, WS_VISIBLE)

# Each dialog: size, style bits that must be set and clear, caption (None =
# any), and its controls: id, class, x, y, cx, cy, text (None = any), set
# bits, clear bits. Unnamed statics are found by their text.
DIALOGS = {
    1004: ((279, 206), WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_SYSMENU, "Titel", [
        (1, "button", 168, 186, 50, 14, "OK", WS_VISIBLE, 0),
        (2, "button", 222, 186, 50, 14, None, WS_VISIBLE, 0),
        (1004, "static", 6, 42, 264, 18, None, WS_VISIBLE, 0),
        # notify, sort, no integral height
        (1009, "listbox", 6, 60, 264, 120, None, WS_VISIBLE | WS_BORDER | WS_VSCROLL | 0x1 | 0x2 | 0x100, 0),
        # buttons, lines, lines at root
        (1044, "systreeview32", 6, 60, 264, 120, None, WS_BORDER | 0x1 | 0x2 | 0x4, WS_VISIBLE),
        (1059, "button", 6, 186, 24, 14, "Alle", 0, WS_VISIBLE),
        (1060, "button", 30, 186, 24, 14, "Keine", 0, WS_VISIBLE),
    ]),
    1006: ((327, 74), WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_SYSMENU, None, [
        (1, "button", 216, 54, 50, 14, "OK", WS_VISIBLE, 0),
        (2, "button", 270, 54, 50, 14, None, WS_VISIBLE, 0),
        (1010, "static", 6, 6, 312, 24, None, WS_VISIBLE, 0),
        # auto-scroll horizontally
        (1011, "edit", 6, 30, 312, 14, None, WS_VISIBLE | WS_BORDER | WS_TABSTOP | 0x80, 0x4),
        # multi-line, want-return, vertical scroll bar, auto-scroll both ways
        (1049, "edit", 6, 36, 312, 18, None, WS_VSCROLL | 0x4 | 0x1000 | 0x40 | 0x80, WS_VISIBLE),
        (1067, "button", 6, 54, 90, 14, "Extrafeature 1", 0, WS_VISIBLE),
        (1068, "button", 102, 54, 90, 14, "Extrafeature 2", 0, WS_VISIBLE),
    ]),
    1010: ((257, 96), WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, None, [
        (1, "button", 150, 78, 50, 14, "OK", WS_VISIBLE, 0),
        (2, "button", 204, 78, 50, 14, "Cancel", WS_VISIBLE, 0),
        # automatic check box (button kind 3)
        (1285, "button", 30, 60, 131, 10, "Diese Nachricht nicht mehr anzeigen", WS_VISIBLE | 0x3, 0xC),
        (1286, "static", 36, 6, 216, 48, None, WS_VISIBLE, 0),
        # icon static (kind 3)
        (1287, "static", 6, 6, 20, 20, None, WS_VISIBLE | 0x3, 0x1C),
    ]),
    1049: ((165, 62), WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_SYSMENU, "Zeitspanne festlegen", [
        ("Von:", "static", 6, 6, None, None, "Von:", WS_VISIBLE, 0),
        (1108, "sysdatetimepick32", 24, 6, 54, 15, None, WS_VISIBLE, 0),
        ("Bis:", "static", 84, 6, None, None, "Bis:", WS_VISIBLE, 0),
        (1109, "sysdatetimepick32", 102, 6, 54, 15, None, WS_VISIBLE, 0),
        (2254, "button", 24, 24, 132, 10, "Check1", 0x3, WS_VISIBLE),
        (1, "button", 54, 42, 50, 14, "OK", WS_VISIBLE, 0),
        (2, "button", 108, 42, 50, 14, "Abbrechen", WS_VISIBLE, 0),
    ]),
    1055: ((153, 176), WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_SYSMENU, "Datum auswählen", [
        (1062, "static", 6, 6, 138, 18, "Bitte wählen Sie das gewünschte Datum aus.", WS_VISIBLE, 0),
        # right-aligned drop-down
        (1137, "sysdatetimepick32", 6, 30, 138, 15, None, WS_VISIBLE | 0x20, 0),
        (1138, "sysmonthcal32", 6, 48, 140, 100, None, WS_VISIBLE, 0),
        (1, "button", 42, 156, 50, 14, "OK", WS_VISIBLE, 0),
        (2, "button", 96, 156, 50, 14, "Abbrechen", WS_VISIBLE, 0),
    ]),
    # no caption (WS_DLGFRAME clear), a thin border
    1012: ((308, 97), WS_POPUP | WS_BORDER, 0x00400000 | WS_SYSMENU, None, [
        (1016, "static", 6, 18, 48, 42, None, WS_VISIBLE, 0),
        (1017, "msctls_progress32", 6, 66, 294, 8, None, WS_VISIBLE | WS_BORDER, 0),
        (1018, "static", 60, 18, 240, 42, "InfoText", WS_VISIBLE, 0),
        # centred
        (1019, "static", 6, 0, 294, 18, None, WS_VISIBLE | 0x1, 0x2),
        (1020, "button", 252, 78, 50, 14, "Abbrechen", WS_VISIBLE, 0),
    ]),
    1047: ((309, 176), WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_SYSMENU, "Caption", [
        (1, "button", 252, 156, 50, 14, "OK", WS_VISIBLE, 0),
        (2, "button", 198, 156, 50, 14, "Abbrechen", 0, WS_VISIBLE),
        (1055, "static", 6, 6, 294, 18, "Statisch", WS_VISIBLE, 0),
        (1056, "static", 6, 30, 294, 120, None, 0, WS_VISIBLE),
        (1057, "button", 6, 156, 50, 14, "Drucken", WS_VISIBLE, 0),
        (1058, "button", 60, 156, 50, 14, "Speichern", WS_VISIBLE, 0),
    ]),
    1000: ((309, 176), WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_SYSMENU, "Dialog", [
        (1, "button", 198, 155, 50, 14, "OK", WS_VISIBLE, 0),
        (2, "button", 252, 155, 50, 14, None, WS_VISIBLE, 0),
        (1000, "listbox", 6, 24, 300, 126, None, 0, WS_VISIBLE),
        (1001, "static", 6, 6, 300, 18, None, WS_VISIBLE, 0),
        (1061, "button", 6, 156, 50, 14, "CSV-Export", WS_VISIBLE, 0),
    ]),
    1002: ((309, 176), WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_SYSMENU, "Titel", [
        (1, "button", 198, 155, 50, 14, "OK", WS_VISIBLE, 0),
        (2, "button", 252, 155, 50, 14, None, WS_VISIBLE, 0),
        (1004, "static", 6, 6, 294, 18, None, WS_VISIBLE, 0),
        (1005, "static", 6, 24, 48, 8, "Filter:", WS_VISIBLE, 0),
        (1006, "edit", 54, 24, 72, 14, None, WS_VISIBLE | WS_TABSTOP, 0),
        (1007, "static", 6, 42, 294, 108, None, 0, WS_VISIBLE),
        (1008, "button", 6, 156, 50, 14, "Suchen", WS_VISIBLE, 0),
    ]),
    1019: ((453, 278), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, "Title", [
        ("Von:", "static", 6, 6, None, None, "Von:", WS_VISIBLE, 0),
        ("An:", "static", 6, 24, None, None, "An:", WS_VISIBLE, 0),
        ("CC:", "static", 6, 42, None, None, "CC:", WS_VISIBLE, 0),
        ("Betreff:", "static", 6, 60, None, None, "Betreff:", WS_VISIBLE, 0),
        (1031, "static", 36, 6, 264, 8, None, WS_VISIBLE, 0),
        (1036, "static", 36, 6, 264, 8, None, WS_VISIBLE, 0),
        (1035, "edit", 36, 24, 264, 14, None, WS_VISIBLE, 0),
        (1032, "static", 36, 24, 264, 8, None, WS_VISIBLE, 0),
        (1037, "edit", 36, 42, 264, 14, None, WS_VISIBLE, 0),
        (1033, "static", 36, 42, 264, 8, None, WS_VISIBLE, 0),
        (1038, "edit", 36, 60, 264, 14, None, WS_VISIBLE, 0),
        (1034, "static", 36, 60, 264, 8, None, WS_VISIBLE, 0),
        (1030, "static", 306, 6, 138, 68, None, 0, WS_VISIBLE),
        # multi-line, want-return, vertical scroll bar
        (1029, "edit", 6, 78, 438, 174, None, WS_VISIBLE | WS_VSCROLL | 0x4 | 0x1000, 0),
        (1039, "button", 342, 258, 50, 14, "Antworten", WS_VISIBLE, 0),
        (1, "button", 342, 258, 50, 14, "Senden", WS_VISIBLE, 0),
        (2, "button", 396, 258, 50, 14, "Abbrechen", WS_VISIBLE, 0),
    ]),
}

# The statement words of the decompiled script and the class each stands for.
KEYWORDS = {
    "PUSHBUTTON": "button", "DEFPUSHBUTTON": "button", "CHECKBOX": "button", "AUTOCHECKBOX": "button",
    "RADIOBUTTON": "button", "AUTORADIOBUTTON": "button", "GROUPBOX": "button", "STATE3": "button",
    "AUTO3STATE": "button", "LTEXT": "static", "RTEXT": "static", "CTEXT": "static", "ICON": "static",
    "EDITTEXT": "edit", "LISTBOX": "listbox", "COMBOBOX": "combobox", "SCROLLBAR": "scrollbar",
}


def unquote(token):
    """A quoted text of the decompiled script, with its escapes."""
    token = token.strip()
    if token.startswith("L"):
        token = token[1:]
    assert token.startswith('"') and token.endswith('"'), token
    body, out, i = token[1:-1], [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            if m:
                out.append(chr(int(m.group(0), 8)))
                i += 1 + len(m.group(0))
                continue
            if n == "x":
                m = re.match(r"[0-9a-fA-F]{1,4}", body[i + 2:])
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
                continue
            out.append({"n": "\n", "t": "\t", "r": "\r", "a": "\a"}.get(n, n))
            i += 2
            continue
        if c == '"' and i + 1 < len(body) and body[i + 1] == '"':
            out.append('"')
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def split_args(text):
    """Comma-separated arguments, commas inside quotes kept."""
    args, cur, quoted = [], "", False
    for c in text:
        if c == '"':
            quoted = not quoted
        if c == "," and not quoted:
            args.append(cur.strip())
            cur = ""
        else:
            cur += c
    args.append(cur.strip())
    return args


def number(token):
    value = 0
    for part in token.replace("NOT", "").split("|"):
        part = part.strip().rstrip("L")
        if part:
            value |= int(part, 0)
    return value & 0xFFFFFFFF


def parse(script):
    dialogs, current = {}, None
    for raw in script.splitlines():
        line = raw.strip()
        m = re.match(r"^(\d+) DIALOGEX\b.*?(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+)\s*$", line)
        if m:
            current = {"size": (int(m.group(4)), int(m.group(5))), "style": None, "caption": None, "controls": []}
            dialogs[int(m.group(1))] = current
            continue
        if current is None:
            continue
        if line == "END":
            current = None
            continue
        if line.startswith("STYLE "):
            current["style"] = number(line[6:])
        elif line.startswith("CAPTION "):
            current["caption"] = unquote(line[8:])
        elif line.startswith("CONTROL "):
            a = split_args(line[8:])
            current["controls"].append({"text": unquote(a[0]), "id": number(a[1]), "class": unquote(a[2]).lower(),
                                        "style": number(a[3]), "rect": tuple(int(v) for v in a[4:8])})
        else:
            word = line.split(" ", 1)[0]
            if word in KEYWORDS:
                a = split_args(line[len(word):])
                if word in ("EDITTEXT", "LISTBOX", "COMBOBOX", "SCROLLBAR"):
                    a.insert(0, '""')
                current["controls"].append({"text": unquote(a[0]), "id": number(a[1]), "class": KEYWORDS[word],
                                            "style": number(a[6]) if len(a) > 6 else None,
                                            "rect": tuple(int(v) for v in a[2:6])})
    return dialogs


def check(dialogs):
    faults = []
    for did, (size, style_set, style_clear, caption, controls) in DIALOGS.items():
        d = dialogs.get(did)
        if d is None:
            faults.append("dialog %d missing" % did)
            continue
        if d["size"] != size:
            faults.append("dialog %d: size %s, expected %s" % (did, d["size"], size))
        if d["style"] is None or (d["style"] & style_set) != style_set or (d["style"] & style_clear):
            faults.append("dialog %d: style %s" % (did, d["style"] if d["style"] is None else hex(d["style"])))
        if caption is not None and d["caption"] != caption:
            faults.append("dialog %d: caption %r, expected %r" % (did, d["caption"], caption))
        for key, cls, x, y, cx, cy, text, set_bits, clear_bits in controls:
            if isinstance(key, str):
                found = [c for c in d["controls"] if c["text"] == key]
            else:
                found = [c for c in d["controls"] if c["id"] == key]
            where = "dialog %d control %s" % (did, key)
            if len(found) != 1:
                faults.append("%s: found %d times" % (where, len(found)))
                continue
            c = found[0]
            if c["class"] != cls:
                faults.append("%s: class %s, expected %s" % (where, c["class"], cls))
            r = c["rect"]
            if r[0] != x or r[1] != y or (cx is not None and (r[2], r[3]) != (cx, cy)):
                faults.append("%s: rectangle %s, expected %s" % (where, r, (x, y, cx, cy)))
            if text is not None and c["text"] != text:
                faults.append("%s: text %r, expected %r" % (where, c["text"], text))
            s = c["style"]
            if s is None or (s & set_bits) != set_bits or (s & clear_bits):
                faults.append("%s: style %s" % (where, s if s is None else hex(s)))
    return faults


def main():
    windres, script, include = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        res = os.path.join(tmp, "templates.res")
        subprocess.run([windres, "-I", include, "-i", script, "-O", "res", "-o", res], check=True)
        text = subprocess.run([windres, "-i", res, "-O", "rc"], check=True, capture_output=True).stdout
    dialogs = parse(text.decode("latin-1"))
    faults = check(dialogs)
    for f in faults:
        print(f)
    print("%d dialogs checked, %d faults" % (len(DIALOGS), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
