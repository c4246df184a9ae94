"""Parses an HTML workbook (frameset, tabs, sheet pages) with BeautifulSoup and prints
what it found as JSON for the C++ tests, with every CSS declaration checked."""
import json
import os
import re
import sys
from urllib.parse import unquote

from bs4 import BeautifulSoup

PROPERTIES = {
    "border", "border-top", "border-bottom", "border-left", "border-right", "border-collapse",
    "background-color", "vertical-align", "text-align", "font-family", "font-size", "font-weight",
    "font-style", "text-decoration", "color", "width", "height",
}
KEYWORDS = {
    "vertical-align": {"top", "middle", "bottom"},
    "text-align": {"left", "center", "right", "justify"},
    "font-weight": {"bold", "normal"},
    "font-style": {"italic", "normal"},
    "border-collapse": {"collapse"},
}
BORDER_STYLES = {"none", "solid", "dashed", "dotted", "double"}


def check_declarations(text, problems):
    for decl in filter(None, (d.strip() for d in text.split(";"))):
        if ":" not in decl:
            problems.append("no colon: " + decl)
            continue
        prop, value = (p.strip() for p in decl.split(":", 1))
        if prop not in PROPERTIES:
            problems.append("unknown property: " + prop)
        elif prop in KEYWORDS and value not in KEYWORDS[prop]:
            problems.append("bad value: " + decl)
        elif prop.startswith("border") and prop != "border-collapse":
            words = value.split()
            if not any(w in BORDER_STYLES for w in words):
                problems.append("bad border: " + decl)
            for w in words:
                if not (w in BORDER_STYLES or re.fullmatch(r"\d*\.?\d+pt", w) or re.fullmatch(r"#[0-9a-f]{6}", w)
                        or w in {"darkgray", "gray", "lightgray"}):
                    problems.append("bad border word: " + decl)


def load(path):
    with open(path, "rb") as f:
        raw = f.read()
    return BeautifulSoup(raw.decode("utf-8"), "html.parser"), raw


def main(path):
    problems = []
    frames_doc, _ = load(path)
    out = {
        "title": frames_doc.title.string.strip(),
        "frames": [f.get("src") for f in frames_doc.find_all("frame")],
        "charset": [m.get("content") for m in frames_doc.find_all("meta")],
    }
    folder = os.path.join(os.path.dirname(path), unquote(os.path.dirname(out["frames"][0])))
    tabs_doc, _ = load(os.path.join(folder, "header.htm"))
    out["tabs"] = [(a.get("href"), a.get_text()) for a in tabs_doc.find_all("a")]
    sheets = []
    for href, _name in out["tabs"]:
        doc, raw = load(os.path.join(folder, href))
        classes = {}
        for m in re.finditer(r"\.(c\d+) \{ (.*?) \}", doc.style.string):
            classes[m.group(1)] = m.group(2)
            check_declarations(m.group(2), problems)
        rows = []
        for tr in doc.table.find_all("tr", recursive=False):
            cells = []
            for td in tr.find_all("td", recursive=False):
                span = td.find("span")
                img = td.find("img")
                if td.get("style"):
                    check_declarations(td["style"], problems)
                if img is not None:
                    check_declarations(img["style"], problems)
                cells.append({
                    "class": td.get("class", [None])[0], "rowspan": int(td.get("rowspan", 1)),
                    "colspan": int(td.get("colspan", 1)), "style": td.get("style"),
                    "text": span.get_text() if span else None, "html": span.decode_contents() if span else None,
                    "font": span.get("class", [None])[0] if span else None,
                    "img": img.get("src") if img else None,
                    "img_exists": os.path.exists(os.path.join(folder, img.get("src"))) if img else None,
                })
            rows.append({"style": tr.get("style"), "cells": cells})
        sheets.append({"title": doc.title.string.strip(), "classes": classes, "rows": rows,
                       "table_style": doc.table.get("style"),
                       "charset": [m.get("content") for m in doc.find_all("meta")],
                       "crlf": raw.count(b"\r\n") == raw.count(b"\n")})
    out["sheets"] = sheets
    out["css_problems"] = problems
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
