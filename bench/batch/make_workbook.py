"""Writes a batch data workbook of N rows: a header, then id NNNNNN and a 30-character URL."""
import sys

import openpyxl

rows, path = int(sys.argv[1]), sys.argv[2]
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("批量数据")
sheet.append(["编号", "二维码内容"])
for n in range(1, rows + 1):
    url = "https://example.com/item/%05d" % n  # 30 characters
    sheet.append(["%06d" % n, url])
book.save(path)
