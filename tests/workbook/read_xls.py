"""Reads an .xls file with xlrd and prints what it found as JSON for the C++ tests."""
import json
import sys

import xlrd


def colour(book, index):
    rgb = book.colour_map.get(index)
    return "#%02x%02x%02x" % rgb if rgb else None


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    out = {"author": book.user_name, "sheets": []}
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                value = cell.value
                if cell.ctype == xlrd.XL_CELL_DATE:
                    value = "%04d-%02d-%02d" % xlrd.xldate_as_tuple(value, book.datemode)[:3]
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                b = xf.border
                cells.append({
                    "row": r, "col": c,
                    "type": {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
                             xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_BLANK: "blank"}.get(cell.ctype, str(cell.ctype)),
                    "value": value,
                    "format": book.format_map[xf.format_key].format_str,
                    "font": {"name": font.name, "height": font.height, "bold": bool(font.bold),
                             "weight": font.weight, "italic": bool(font.italic),
                             "underline": font.underline_type, "colour": colour(book, font.colour_index)},
                    "border": {"left": b.left_line_style, "right": b.right_line_style,
                               "top": b.top_line_style, "bottom": b.bottom_line_style,
                               "left_colour": colour(book, b.left_colour_index),
                               "bottom_colour": colour(book, b.bottom_colour_index)},
                    "fill": {"pattern": xf.background.fill_pattern,
                             "colour": colour(book, xf.background.pattern_colour_index)},
                    "halign": xf.alignment.hor_align, "valign": xf.alignment.vert_align,
                    "wrap": xf.alignment.text_wrapped,
                })
        widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
        heights = {str(r): info.height for r, info in sheet.rowinfo_map.items() if info.has_default_height == 0}
        out["sheets"].append({
            "name": sheet.name, "nrows": sheet.nrows, "ncols": sheet.ncols, "cells": cells,
            "merged": [list(m) for m in sheet.merged_cells], "widths": widths, "heights": heights,
            "page_breaks": [list(b) for b in sheet.horizontal_page_breaks],
        })
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
