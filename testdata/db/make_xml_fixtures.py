#!/usr/bin/env python3
"""Writes the XML document's fixtures: the golden files of its writer, made
here from the line layout of the format (independently of the classes under
test), and the hand-written input shapes of its parser. With --check it
compares the files in the tree instead of writing them.

Writer layout: three blanks of indent per ancestor; a start line
"<name attr="value" ...>" ("<?...?>" for the declaration, "<name/>" for an
element without value and children, a comment as it stands); a value alone
on the start line followed by one blank and the end tag when the element
has no children, else on a line of its own one level deeper; end lines at
the element's indent; every line ends in CR LF; bytes in code page 1252.
Attribute values have & < > " as entities; element texts are stored in
entity form by the caller (the entity table below)."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))

# Entity table of the document's text conversion, in its order.
ENTITIES = [("&", "&amp;"), ("<", "&lt;"), (">", "&gt;"), ('"', "&quot;"), ("'", "&apos;"),
            ("\u00c4", "&amp;#196;"), ("\u00d6", "&amp;#214;"), ("\u00dc", "&amp;#215;"),
            ("\u00df", "&amp;#223;"), ("\u00e4", "&amp;#228;"), ("\u00f6", "&amp;#246;"),
            ("\u00fc", "&amp;#252;"), ("\n", "&amp;#13;"), ("\r", "&amp;#10;")]


def to_entities(text):
    for plain, entity in ENTITIES:
        text = text.replace(plain, entity)
    return text


def attribute(value):
    return value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


class Node:
    def __init__(self, name, value="", attrs=(), children=(), command=False, comment=False):
        self.name, self.value, self.attrs = name, value, list(attrs)
        self.children, self.command, self.comment = list(children), command, comment


def write(node, depth=0, root=True):
    indent = "   " * depth
    empty = not node.value and not node.children and not node.command
    same_line = bool(node.value) and not node.children
    line = indent + "<" + ("?" if node.command else "") + node.name
    for name, value in node.attrs:
        line += ' %s="%s"' % (name, attribute(value))
    if empty and not node.comment and not line.endswith("/"):
        line += "/"
    line += ("?" if node.command else "") + ">"
    out = line if same_line else line + "\r\n"
    if node.value:
        out += node.value if same_line else indent + "   " + node.value + "\r\n"
    for child in node.children:
        out += write(child, depth + 1, False)
    if not root and not empty:
        out += (" " if same_line else indent) + "</" + node.name + ">\r\n"
    return out


def declaration(*children):
    return Node("xml", attrs=[("version", "1.0"), ("encoding", "UTF-16")], children=children, command=True)


def golden(tree):
    return write(tree).encode("cp1252")


FILES = {
    # A declaration and one element with the value 1.
    "xml_save_small.golden": golden(declaration(Node("a", "1"))),
    # An escaped attribute, a value beside children, a comment, empty
    # elements and a value in entity form.
    "xml_save_tree.golden": golden(declaration(Node(
        "device", "head", attrs=[("name", 'Gr\u00f6\u00dfe & <1> "x"')], children=[
            Node("!-- c --", comment=True),
            Node("empty", attrs=[("id", "7")]),
            Node("node"),
            Node("inputs", children=[Node("input", to_entities("Gr\u00f6\u00dfe <1>"))]),
        ]))),
    # Parser inputs written by hand: a file as the writer makes it, one
    # without declaration, two top-level elements, an element left open.
    "xml_basic.xml": b'<?xml version="1.0" encoding="UTF-16"?>\r\n<a x="1">\r\n   <b>t </b>\r\n</a>\r\n',
    "xml_no_declaration.xml": b"<a>\r\n<b/>\r\n<c/>\r\n</a>\r\n",
    "xml_two_top.xml": b'<?xml version="1.0"?>\r\n<a/>\r\n<b/>\r\n',
    "xml_unclosed.xml": b'<?xml version="1.0"?>\r\n<a>\r\n',
}


def main():
    check = "--check" in sys.argv
    bad = 0
    for name, data in FILES.items():
        path = os.path.join(here, name)
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    print("differs from the format:", name)
                    bad += 1
        else:
            with open(path, "wb") as f:
                f.write(data)
    sys.exit(1 if bad else 0)


main()
