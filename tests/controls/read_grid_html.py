"""Parses an exported grid HTML file (GBK) and prints its table as JSON for the C++ tests.
Fails when tags are not properly nested or the declared character set is missing."""
import json
import sys
from html.parser import HTMLParser

VOID = {"meta", "br", "img", "hr", "input", "link"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.rows, self.charset, self.problems = [], [], None, []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and "charset=" in (attrs.get("content") or "").lower():
            self.charset = attrs["content"].lower().split("charset=")[1].strip()
        if tag in VOID:
            return
        self.stack.append(tag)
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ""

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.problems.append("</%s> closes %s" % (tag, self.stack[-1:] or "nothing"))
            return
        self.stack.pop()
        if tag == "td":
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data.strip("\r\n")


def main(path):
    raw = open(path, "rb").read()
    head = raw[:400].decode("ascii", "replace").lower()
    charset = head.split("charset=")[1].split('"')[0] if "charset=" in head else "ascii"
    c = Checker()
    c.feed(raw.decode(charset))
    c.close()
    if c.stack:
        c.problems.append("left open: %s" % c.stack)
    json.dump({"charset": c.charset, "rows": c.rows, "problems": c.problems}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
