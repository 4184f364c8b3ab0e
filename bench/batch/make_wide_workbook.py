"""Writes a wide batch workbook: ROWS rows (default 87,062) of 200 small cells each, an id and a URL
in columns A and B, then 198 one-digit numbers, streamed into the package so the ~250 MB sheet
never sits in memory. Prints the sheet's unpacked size in bytes."""
import sys
import zipfile

path = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 87062

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
</Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""
WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="宽表" sheetId="1" r:id="rId1"/></sheets></workbook>"""
WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>"""

filler = "".join("<c><v>%d</v></c>" % (k % 10) for k in range(198)).encode()
size = 0
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as package:
    package.writestr("[Content_Types].xml", CONTENT_TYPES)
    package.writestr("_rels/.rels", ROOT_RELS)
    package.writestr("xl/workbook.xml", WORKBOOK)
    package.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
    with package.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as sheet:
        def put(data):
            global size
            sheet.write(data)
            size += len(data)
        put(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
        chunk = []
        for n in range(1, rows + 1):
            chunk.append(b'<row><c t="inlineStr"><is><t>%06d</t></is></c><c t="inlineStr"><is><t>https://e.cn/%d</t></is></c>'
                         % (n, n) + filler + b"</row>")
            if len(chunk) == 1000:
                put(b"".join(chunk))
                chunk = []
        put(b"".join(chunk) + b"</sheetData></worksheet>")
print(size)
