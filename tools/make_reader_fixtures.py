#!/usr/bin/python3
"""Writes the workbook reader's fixtures into tests/fixtures/reader/.

Most files are written byte by byte here (zip parts, BIFF8 records, the compound-file container),
so each one shows exactly the case it tests. A few come from openpyxl, xlwt and LibreOffice
(headless, when installed) for files as real programs write them; those are committed, so the
tests never need an office suite. Run from anywhere: python3 tools/make_reader_fixtures.py
"""
import io
import math
import os
import shutil
import struct
import subprocess
import tempfile
import zipfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "reader")
BAD = os.path.join(ROOT, "bad")
BENCH = os.path.join(ROOT, "bench")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def zip_bytes(parts, stored=False):
    buf = io.BytesIO()
    method = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(buf, "w", method) as z:
        for name, data in parts:
            info = zipfile.ZipInfo(name, date_time=(2024, 6, 1, 12, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if name == "mimetype" else method
            z.writestr(info, data.encode("utf-8") if isinstance(data, str) else data)
    return buf.getvalue()


# ---------------------------------------------------------------- .xlsx written by hand

NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
NS_R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
PKG_RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
            'package/2006/relationships"><Relationship Id="rId1" Type="' + REL + 'officeDocument" '
            'Target="xl/workbook.xml"/></Relationships>')
CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/'
                 '2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')


def xlsx(sheets, active=None, shared=None, styles=None, date1904=False, absolute=True, extra_rels=""):
    """sheets: list of (name, sheetData xml). Targets absolute as openpyxl writes them, or relative."""
    prefix = "/xl/" if absolute else ""
    view = "" if active is None else '<bookViews><workbookView activeTab="%d"/></bookViews>' % active
    wb = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><workbookPr%s/>%s<sheets>'
          % (NS_MAIN, NS_R, ' date1904="1"' if date1904 else "", view))
    rels = '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    parts = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", PKG_RELS)]
    for i, (name, data) in enumerate(sheets, 1):
        wb += '<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, i, i)
        rels += '<Relationship Id="rId%d" Type="%sworksheet" Target="%sworksheets/sheet%d.xml"/>' % (i, REL, prefix, i)
        parts.append(("xl/worksheets/sheet%d.xml" % i,
                      '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><dimension ref="A1"/>'
                      '<sheetData>%s</sheetData></worksheet>' % (NS_MAIN, data)))
    wb += "</sheets></workbook>"
    if shared is not None:
        rels += '<Relationship Id="rIdS" Type="%ssharedStrings" Target="%ssharedStrings.xml"/>' % (REL, prefix)
        parts.append(("xl/sharedStrings.xml", '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s">%s</sst>'
                      % (NS_MAIN, shared if isinstance(shared, str) else "".join("<si>%s</si>" % s for s in shared))))
    if styles is not None:
        rels += '<Relationship Id="rIdT" Type="%sstyles" Target="%sstyles.xml"/>' % (REL, prefix)
        parts.append(("xl/styles.xml", '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s">%s</styleSheet>'
                      % (NS_MAIN, styles)))
    rels += extra_rels + "</Relationships>"
    parts += [("xl/workbook.xml", wb), ("xl/_rels/workbook.xml.rels", rels)]
    return zip_bytes(parts)


GRADES_SHARED = [
    "<t>№</t>",
    "<t>ПІБ</t>",
    # rich-text runs are joined; the phonetic run is a reading aid, not text
    '<r><t>Іва</t></r><r><rPr><b/></rPr><t>ненко</t></r><rPh sb="0" eb="1"><t>イ</t></rPh>',
    "<t>ж</t>",
    "<t>Математика</t>",
    "<t>007</t>",
    "<t>TITLE</t>",
    "<t>a_x0009_b</t>",
]
GRADES_STYLES = (
    '<numFmts><numFmt numFmtId="164" formatCode="[$-422]dd.mm.yyyy;@"/>'
    '<numFmt numFmtId="165" formatCode="&quot;мм&quot;0"/><numFmt numFmtId="166" formatCode="dd.mm.yyyy hh:mm:ss"/>'
    '<numFmt numFmtId="167" formatCode="h:mm"/></numFmts>'
    '<cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>'
    '<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/>'
    '<xf numFmtId="167"/><xf numFmtId="0" fillId="2"/><xf numFmtId="2"/></cellXfs>')
GRADES_SHEET = (
    '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s" s="0"><v>1</v></c><c r="C1" t="s"><v>4</v></c>'
    '<c r="D1" t="inlineStr"><is><r><t>Да</t></r><r><t>та</t></r></is></c>'
    '<c r="E1" t="inlineStr"><is><t>Формула</t></is></c></row>'
    '<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="s"><v>2</v></c><c r="C2"><v>10.5</v></c>'
    '<c r="D2" s="1"><v>45443</v></c><c r="E2"><f>C2*2</f><v>21</v></c>'
    '<c r="F2" t="str"><f>B2&amp;"!"</f><v>Іваненко!</v></c><c r="G2" t="b"><v>1</v></c><c r="J2"/></row>'
    # neither the row nor its cells carry an address: they follow the previous ones
    '<row><c><v>2</v></c><c t="s"><v>3</v></c><c/><c s="4"><v>45444.572916666664</v></c>'
    '<c t="e"><f>NA()</f><v>#N/A</v></c><c t="b"><v>0</v></c></row>'
    '<row r="4"><c r="A4"><v>0.3333333333333333</v></c><c r="B4"><v>1E-07</v></c><c r="C4"><v>123456789012</v></c>'
    '<c r="D4" s="2"><v>45443</v></c><c r="E4" s="3"><v>3</v></c><c r="F4" s="5"><v>0.5</v></c>'
    '<c r="G4"><v>1e20</v></c></row>'
    '<row r="5"><c r="A5"><v>-0.25</v></c><c r="B5" t="s"><v>5</v></c><c r="C5" s="7"><v>12.5</v></c>'
    '<c r="D5" t="s"><v>7</v></c><c r="E5" t="str"><f>""</f><v></v></c></row>'
    # a formatted empty cell belongs to the used range; unformatted J2 above does not
    '<row r="6"><c r="H6" s="6"/></row>')


def make_xlsx_fixtures():
    title = '<row r="1"><c r="A1" t="s"><v>6</v></c></row>'
    write(os.path.join(ROOT, "grades.xlsx"),
          xlsx([("Титул", title), ("Відомість", GRADES_SHEET)], active=1, shared=GRADES_SHARED,
               styles=GRADES_STYLES))
    write(os.path.join(ROOT, "grades_relative.xlsx"),
          xlsx([("Титул", title), ("Відомість", GRADES_SHEET)], active=1, shared=GRADES_SHARED,
               styles=GRADES_STYLES, absolute=False))
    # no workbookView: the first sheet is active
    write(os.path.join(ROOT, "first_sheet.xlsx"),
          xlsx([("Титул", title), ("Відомість", GRADES_SHEET)], shared=GRADES_SHARED, styles=GRADES_STYLES))
    write(os.path.join(ROOT, "date1904.xlsx"),
          xlsx([("d", '<row r="1"><c r="A1" s="1"><v>43981</v></c><c r="B1" s="5"><v>0.5</v></c>'
                      '<c r="C1"><v>43981</v></c></row>')], date1904=True, styles=GRADES_STYLES, absolute=False))

    # a formula saved without its result (openpyxl writes them so) reads empty but is in the range
    write(os.path.join(ROOT, "uncached_formula.xlsx"),
          xlsx([("a", '<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="C3"><f>A1*2</f></c></row>')]))

    bad = lambda name, data: write(os.path.join(BAD, name), data)
    good = xlsx([("Титул", title), ("Відомість", GRADES_SHEET)], active=1, shared=GRADES_SHARED, styles=GRADES_STYLES)
    bad("truncated.xlsx", good[: len(good) // 2])
    bad("bad_shared_string_index.xlsx",
        xlsx([("a", '<row r="1"><c r="A1" t="s"><v>99</v></c></row>')], shared=["<t>one</t>"]))
    bad("bad_xml.xlsx", xlsx([("a", '<row r="1"><c r="A1"><v>1</v></row>')]))
    bad("bad_number.xlsx", xlsx([("a", '<row r="1"><c r="A1"><v>1,5</v></c></row>')]))
    bad("no_workbook.xlsx", zip_bytes([("hello.txt", "not a workbook")]))
    bad("too_many_columns.xlsx", xlsx([("a", '<row r="1"><c r="XFE1"><v>1</v></c></row>')]))
    bad("part_too_big.xlsx", xlsx([("a", '<row r="1"><c r="A1"><v>1</v></c></row>' + " " * (33 * 1024 * 1024))]))
    # the same bytes stored without compression, one byte of the sheet changed behind the CRC's back
    stored = zip_bytes([("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", PKG_RELS),
                        ("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="a" sheetId="1" '
                         'r:id="rId1"/></sheets></workbook>' % (NS_MAIN, NS_R)),
                        ("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/'
                         'package/2006/relationships"><Relationship Id="rId1" Type="%sworksheet" '
                         'Target="worksheets/sheet1.xml"/></Relationships>' % REL),
                        ("xl/worksheets/sheet1.xml", '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1">'
                         '<v>12345</v></c></row></sheetData></worksheet>' % NS_MAIN)], stored=True)
    at = stored.index(b"<v>12345</v>") + 3
    bad("crc_mismatch.xlsx", stored[:at] + b"9" + stored[at + 1:])
    bad("text.xlsx", "Прізвище;Оцінка\nІваненко;10\n".encode("utf-8"))
    bad("empty.xlsx", b"")


# ---------------------------------------------------------------- .ods written by hand

ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" '
          'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" '
          'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"')


def ods(tables, active=None, manifest_extra="", mimetype="application/vnd.oasis.opendocument.spreadsheet"):
    body = "".join('<table:table table:name="%s"><table:table-column table:number-columns-repeated="16384"/>%s'
                   '</table:table>' % (name, rows) for name, rows in tables)
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content %s><office:body><office:spreadsheet>'
               '%s</office:spreadsheet></office:body></office:document-content>' % (ODS_NS, body))
    manifest = ('<?xml version="1.0" encoding="UTF-8"?><manifest:manifest %s><manifest:file-entry '
                'manifest:full-path="content.xml" manifest:media-type="text/xml">%s</manifest:file-entry>'
                '</manifest:manifest>' % (ODS_NS, manifest_extra))
    parts = [("mimetype", mimetype), ("content.xml", content), ("META-INF/manifest.xml", manifest)]
    if active is not None:
        parts.append(("settings.xml", '<?xml version="1.0" encoding="UTF-8"?><office:document-settings %s>'
                      '<office:settings><config:config-item-set config:name="ooo:view-settings">'
                      '<config:config-item-map-indexed config:name="Views"><config:config-item-map-entry>'
                      '<config:config-item config:name="ActiveTable" config:type="string">%s</config:config-item>'
                      '</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>'
                      '</office:settings></office:document-settings>' % (ODS_NS, active)))
    return zip_bytes(parts)


def cell(attrs="", text=None):
    inner = "" if text is None else "<text:p>%s</text:p>" % text
    return "<table:table-cell %s>%s</table:table-cell>" % (attrs, inner)


def fl(v):
    return cell('office:value-type="float" office:value="%s"' % v, v)


def st(s):
    return cell('office:value-type="string"', s)


FILLER = '<table:table-cell table:number-columns-repeated="%d"/>'
ODS_GRADES = (
    "<table:table-row>" + st("№") + st("П<text:span>І</text:span>Б")
    + st('Два<text:s text:c="2"/>пробіли')
    + '<table:table-cell office:value-type="string"><text:p>рядок1</text:p><text:p>ря<text:line-break/>док2</text:p>'
      '</table:table-cell>'
    + '<table:table-cell office:value-type="string"><office:annotation><text:p>коментар</text:p></office:annotation>'
      '<text:p>Дата</text:p></table:table-cell>'
    + FILLER % 16379 + "</table:table-row>"
    + "<table:table-row>" + fl("1") + st("Іваненко") + fl("10.5")
    + cell('office:value-type="date" office:date-value="2024-05-31"', "31.05.24")
    + cell('table:formula="of:=[.C2]*2" office:value-type="float" office:value="21"', "21")
    + cell('table:formula="of:=[.B2]&amp;&quot;!&quot;" office:value-type="string" office:string-value="Іваненко!"',
           "Іваненко!")
    + cell('table:formula="of:=TRUE()" office:value-type="boolean" office:boolean-value="true"', "TRUE")
    + FILLER % 16377 + "</table:table-row>"
    + "<table:table-row>" + cell('office:value-type="percentage" office:value="0.25"', "25%")
    + cell('office:value-type="currency" office:currency="UAH" office:value="1234.5"', "1 234,50 ₴")
    + "<table:table-cell/>"
    + cell('office:value-type="date" office:date-value="2024-06-01T13:45:00"', "01.06.2024 13:45")
    + cell('table:formula="of:=NA()" office:value-type="string" office:string-value="" calcext:value-type="error"',
           "#N/A")
    + cell('office:value-type="boolean" office:boolean-value="false"', "FALSE")
    + cell('office:value-type="time" office:time-value="PT12H30M00S"', "12:30")
    + FILLER % 16377 + "</table:table-row>"
    # one row written for two, one cell for three
    + '<table:table-row table:number-rows-repeated="2">'
    + cell('table:number-columns-repeated="3" office:value-type="float" office:value="7"', "7")
    + FILLER % 16381 + "</table:table-row>"
    # a merged pair, then a formatted empty cell (counts) and the formatted rest of the row (does not)
    + "<table:table-row>" + cell('table:number-columns-spanned="2" office:value-type="string"', "злито")
    + "<table:covered-table-cell/>" + FILLER % 5 + '<table:table-cell table:style-name="ce1"/>'
    + '<table:table-cell table:style-name="ce1" table:number-columns-repeated="16376"/></table:table-row>'
    + '<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:style-name="ce1" '
      'table:number-columns-repeated="16384"/></table:table-row>')


def make_ods_fixtures():
    title = "<table:table-row>" + st("TITLE") + FILLER % 16383 + "</table:table-row>"
    write(os.path.join(ROOT, "grades.ods"), ods([("Титул", title), ("Відомість", ODS_GRADES)], active="Відомість"))
    write(os.path.join(ROOT, "no_settings.ods"), ods([("Титул", title), ("Відомість", ODS_GRADES)]))
    write(os.path.join(ROOT, "unknown_active.ods"),
          ods([("Титул", title), ("Відомість", ODS_GRADES)], active="Немає такого"))

    bad = lambda name, data: write(os.path.join(BAD, name), data)
    good = ods([("Титул", title), ("Відомість", ODS_GRADES)], active="Відомість")
    bad("truncated.ods", good[: len(good) // 2])
    bad("bad_xml.ods", ods([("a", "<table:table-row>" + fl("1") + "</table:table-cell>")]))
    bad("encrypted.ods", ods([("a", "<table:table-row>" + fl("1") + "</table:table-row>")],
                             manifest_extra='<manifest:encryption-data manifest:checksum-type="SHA1/1K" '
                                            'manifest:checksum="AAAA"/>'))
    bad("repeat_overflow.ods", ods([("a", '<table:table-row table:number-rows-repeated="99999999999999">'
                                    + "<table:table-cell/></table:table-row>" + "<table:table-row>" + fl("1")
                                    + "</table:table-row>")]))
    bad("text_mimetype.ods", ods([("a", "<table:table-row>" + fl("1") + "</table:table-row>")],
                                 mimetype="application/vnd.oasis.opendocument.text"))
    bad("text.ods", "Прізвище;Оцінка\nІваненко;10\n".encode("utf-8"))


# ---------------------------------------------------------------- .xls: BIFF8 records in a compound file

def rec(rtype, body=b""):
    return struct.pack("<HH", rtype, len(body)) + body


def bof(dt, version=0x0600):
    return rec(0x0809, struct.pack("<HHHHII", version, dt, 0x0DBB, 0x07CC, 0, 0x06))


def xlstr(s, count_bytes=2):
    """An XLUnicodeString: Latin-1 text compressed to one byte a character, other text UTF-16."""
    try:
        data, flags = s.encode("latin-1"), 0
    except UnicodeEncodeError:
        data, flags = s.encode("utf-16-le"), 1
    return struct.pack("<H" if count_bytes == 2 else "<B", len(s)) + bytes([flags]) + data


def rk_int(v):
    return (v << 2) | 2


def rk_x100(v):
    return (round(v * 100) << 2) | 3


def rk_float(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0] >> 32


def formula(r, c, xf, value8, grbit=0):
    return rec(0x0006, struct.pack("<HHH", r, c, xf) + value8 + struct.pack("<HIH", grbit, 0, 3) + b"\x1e\x15\x00")


def special(kind, b=0):
    return bytes([kind, 0, b, 0, 0, 0, 0xFF, 0xFF])


def biff_workbook(sheets, active=0, date1904=False, formats=(), xf_formats=(0,), sst=b"", filepass=False,
                  version=0x0600):
    """sheets: list of (name, records of the sheet's body). sst: the SST record with its CONTINUEs."""
    head = bof(0x0005, version)
    if filepass:
        head += rec(0x002F, struct.pack("<HHH", 1, 1, 2) + bytes(48))
    head += rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 0x4000, 0x2000, 0x38, active, 0, 1, 600))
    head += rec(0x0022, struct.pack("<H", 1 if date1904 else 0))
    for fid, code in formats:
        head += rec(0x041E, struct.pack("<H", fid) + xlstr(code))
    for fmt in xf_formats:
        head += rec(0x00E0, struct.pack("<HH", 0, fmt) + bytes(16))
    names = [xlstr(name, 1) for name, _ in sheets]
    bound_len = sum(4 + 6 + len(n) for n in names)
    offset = len(head) + bound_len + len(sst) + 4
    bounds, bodies = b"", b""
    for (name, body), n in zip(sheets, names):
        bounds += rec(0x0085, struct.pack("<IBB", offset + len(bodies), 0, 0) + n)
        bodies += bof(0x0010, version) + body + rec(0x000A)
    return head + bounds + sst + rec(0x000A) + bodies


def cfb(streams):
    """A version 3 compound file; streams under 4096 bytes go to the mini stream, as writers do."""
    SEC, END, FREE, FATSECT = 512, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    mini_data, mini_fat, entries, big = b"", [], [], []
    for name, data in streams:
        if len(data) < 4096:
            start = len(mini_data) // 64 if data else END
            n = (len(data) + 63) // 64
            mini_fat += [len(mini_fat) + i + 1 for i in range(n - 1)] + ([END] if n else [])
            mini_data += data + bytes(n * 64 - len(data))
            entries.append((name, start, len(data), None))
        else:
            entries.append((name, None, len(data), data))
    # regular chains: mini FAT, mini stream container, big streams, directory
    chains = []
    mini_fat_bytes = b"".join(struct.pack("<I", x) for x in mini_fat)
    chains.append(("minifat", mini_fat_bytes))
    chains.append(("ministream", mini_data))
    for name, _, _, data in entries:
        if data is not None:
            chains.append((name, data))
    n_dir = (len(entries) + 1 + 3) // 4
    chains.append(("dir", bytes(n_dir * SEC)))
    body_sectors = sum((len(d) + SEC - 1) // SEC for _, d in chains)
    n_fat = 1
    while n_fat * 128 < n_fat + body_sectors:
        n_fat += 1
    fat = [FATSECT] * n_fat
    starts, sectors = {}, []
    for name, data in chains:
        n = (len(data) + SEC - 1) // SEC
        if n == 0:
            starts[name] = END
            continue
        starts[name] = len(fat)
        fat += [len(fat) + i + 1 for i in range(n - 1)] + [END]
        sectors.append(data + bytes(n * SEC - len(data)))
    fat += [FREE] * (n_fat * 128 - len(fat))

    def dirent(name, etype, start, size, child=FREE, right=FREE):
        raw = name.encode("utf-16-le") + b"\0\0"
        return (raw + bytes(64 - len(raw)) + struct.pack("<HBBIII", len(raw), etype, 1, FREE, right, child)
                + bytes(16) + struct.pack("<I", 0) + bytes(16) + struct.pack("<IQ", start, size))

    d = dirent("Root Entry", 5, starts["ministream"], len(mini_data), child=1 if entries else FREE)
    for i, (name, mstart, size, data) in enumerate(entries, 1):
        start = starts[name] if data is not None else mstart
        d += dirent(name, 2, start, size, right=i + 1 if i < len(entries) else FREE)
    d += bytes(n_dir * SEC - len(d))
    sectors[-1] = d
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6)
              + bytes(6) + struct.pack("<IIIIIIIII", 0, n_fat, starts["dir"], 0, 4096, starts["minifat"],
                                        (len(mini_fat_bytes) + SEC - 1) // SEC, END, 0))
    header += b"".join(struct.pack("<I", i) for i in range(n_fat)) + struct.pack("<I", FREE) * (109 - n_fat)
    fat_bytes = b"".join(struct.pack("<I", x) for x in fat)
    return header + fat_bytes + b"".join(sectors)


def sst_record(strings_bytes, split_at, total):
    """An SST whose string data is cut at `split_at` into a CONTINUE; the CONTINUE's part starts with
    the option byte of the characters it carries (the cut must fall inside a string's characters)."""
    head = struct.pack("<II", total, total)
    first, rest = strings_bytes[:split_at], strings_bytes[split_at:]
    return rec(0x00FC, head + first) + rec(0x003C, rest)


def grades_xls(pad=0, filepass=False):
    # SST: 0 "№", 1 "ПІБ", 2 "Іваненко" with formatting runs and phonetic data, 3 "TITLE",
    # 4 "ABCЖЖЖ" split inside its characters: "ABC" one byte each, then a CONTINUE whose option
    # byte switches to two-byte characters.
    s0 = xlstr("№")
    s1 = xlstr("ПІБ")
    chars = "Іваненко".encode("utf-16-le")
    s2 = struct.pack("<HBHI", 8, 0x01 | 0x08 | 0x04, 1, 6) + chars + struct.pack("<HH", 3, 1) + bytes(6)
    s3 = xlstr("TITLE")
    s4a = struct.pack("<HB", 6, 0) + b"ABC"
    before = s0 + s1 + s2 + s3 + s4a
    s4b = b"\x01" + "ЖЖЖ".encode("utf-16-le")
    sst = sst_record(before + s4b, len(before), 5)

    XF_GENERAL, XF_DATE, XF_UKDATE, XF_MM, XF_DATETIME = 0, 1, 2, 3, 4
    title = rec(0x00FD, struct.pack("<HHHI", 0, 0, 0, 3))
    body = b"".join([
        rec(0x00FD, struct.pack("<HHHI", 0, 0, 0, 0)),
        rec(0x00FD, struct.pack("<HHHI", 0, 1, 0, 1)),
        rec(0x0204, struct.pack("<HHH", 0, 2, 0) + xlstr("Математика")),
        rec(0x00FD, struct.pack("<HHHI", 0, 3, 0, 4)),
        rec(0x027E, struct.pack("<HHHI", 1, 0, 0, rk_int(1))),
        rec(0x00FD, struct.pack("<HHHI", 1, 1, 0, 2)),
        rec(0x027E, struct.pack("<HHHI", 1, 2, 0, rk_x100(10.5))),
        rec(0x0203, struct.pack("<HHHd", 1, 3, XF_DATE, 45443)),
        formula(1, 4, 0, struct.pack("<d", 21)),
        formula(1, 5, 0, special(0)),
        rec(0x04BC, bytes(10)),  # a shared formula may stand between a formula and its text
        rec(0x0207, xlstr("Іваненко!")),
        rec(0x0205, struct.pack("<HHHBB", 1, 6, 0, 1, 0)),
        rec(0x00BD, struct.pack("<HHHIHI", 2, 0, 0, rk_int(2), 0, rk_float(0.5)) + struct.pack("<H", 1)),
        rec(0x0201, struct.pack("<HHH", 2, 2, 5)),
        rec(0x0203, struct.pack("<HHHd", 2, 3, XF_DATETIME, 45444.572916666664)),
        rec(0x0205, struct.pack("<HHHBB", 2, 4, 0, 0x2A, 1)),
        formula(2, 5, 0, special(1, 0)),
        formula(2, 6, 0, special(2, 0x07)),
        rec(0x0203, struct.pack("<HHHd", 3, 0, 0, 1 / 3)),
        rec(0x0203, struct.pack("<HHHd", 3, 1, 0, 1e-7)),
        rec(0x0203, struct.pack("<HHHd", 3, 2, 0, 123456789012)),
        rec(0x0203, struct.pack("<HHHd", 3, 3, XF_UKDATE, 45443)),
        rec(0x0203, struct.pack("<HHHd", 3, 4, XF_MM, 3)),
        formula(3, 5, 0, special(3)),
        rec(0x0203, struct.pack("<HHHd", 3, 6, 0, -0.25)),
        # an embedded chart's records are its own, not the sheet's
        bof(0x0020) + rec(0x0203, struct.pack("<HHHd", 40, 40, 0, 99)) + rec(0x000A),
        rec(0x00BE, struct.pack("<HHHHH", 5, 6, 5, 5, 7)),
        rec(0x1234, bytes(pad)) if pad else b"",
    ])
    return biff_workbook([("Титул", title), ("Відомість", body)], active=1,
                         formats=[(164, "[$-422]dd.mm.yyyy;@"), (165, '"мм"0')],
                         xf_formats=[0, 14, 164, 165, 22, 0], sst=sst, filepass=filepass)


def make_xls_fixtures():
    small = grades_xls()
    assert len(small) < 4096, "the small workbook must live in the mini stream"
    write(os.path.join(ROOT, "grades.xls"), cfb([("Workbook", small)]))
    big = grades_xls(pad=5000)
    assert len(big) >= 4096
    write(os.path.join(ROOT, "grades_regular_stream.xls"),
          cfb([("\x05SummaryInformation", bytes(200)), ("Workbook", big)]))
    write(os.path.join(ROOT, "date1904.xls"),
          cfb([("Workbook", biff_workbook([("d", rec(0x0203, struct.pack("<HHHd", 0, 0, 1, 43981)))],
                                          date1904=True, xf_formats=[0, 14]))]))

    bad = lambda name, data: write(os.path.join(BAD, name), data)
    good = cfb([("Workbook", small)])
    bad("truncated.xls", good[: len(good) // 2])
    bad("encrypted.xls", cfb([("Workbook", grades_xls(filepass=True))]))
    bad("encrypted.xlsx", cfb([("EncryptionInfo", bytes(200)), ("EncryptedPackage", bytes(5000))]))
    bad("biff5.xls", cfb([("Book", biff_workbook([("a", b"")], version=0x0500))]))
    bad("no_workbook_stream.xls", cfb([("WordDocument", bytes(5000))]))
    bad("bad_sst_index.xls", cfb([("Workbook", biff_workbook([("a", rec(0x00FD, struct.pack("<HHHI", 0, 0, 0, 7)))],
                                                             sst=rec(0x00FC, struct.pack("<II", 1, 1) + xlstr("x"))))]))
    bad("record_cut_short.xls", cfb([("Workbook", biff_workbook([("a", rec(0x0203, struct.pack("<HHH", 0, 0, 0)))]))]))
    # the allocation table sends the directory's chain back onto itself
    looped = bytearray(cfb([("Workbook", bytes(5000))]))
    dir_start = struct.unpack_from("<I", looped, 0x30)[0]
    struct.pack_into("<I", looped, 512 + 4 * dir_start, dir_start)
    bad("sector_loop.xls", bytes(looped))
    bad("text.xls", "Прізвище;Оцінка\nІваненко;10\n".encode("utf-8"))
    bad("empty.xls", b"")


# ---------------------------------------------------------------- files as programs write them

def make_program_fixtures():
    import datetime
    import openpyxl
    import xlwt

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Відомість"
    ws.append(["№", "ПІБ", "Математика", "Дата"])
    ws.append([1, "Іваненко Іван", 10.5, datetime.date(2024, 5, 31)])
    ws.append([2, "Петренко Петро", 12, datetime.datetime(2024, 6, 1, 13, 45)])
    ws["B3"].number_format = "@"
    wb.save(os.path.join(ROOT, "openpyxl.xlsx"))

    wb = xlwt.Workbook()
    wb.add_sheet("Титул").write(0, 0, "TITLE")
    ws = wb.add_sheet("Відомість")
    for c, v in enumerate(["№", "ПІБ", "Математика", "Дата"]):
        ws.write(0, c, v)
    ws.write(1, 0, 1)
    ws.write(1, 1, "Іваненко Іван")
    ws.write(1, 2, 10.5)
    ws.write(1, 3, datetime.date(2024, 5, 31), xlwt.easyxf(num_format_str="DD.MM.YYYY"))
    ws.write(2, 4, "", xlwt.easyxf("pattern: pattern solid;"))  # a formatted blank widens the range
    wb.set_active_sheet(1)
    wb.save(os.path.join(ROOT, "xlwt.xls"))


def libreoffice():
    return shutil.which("soffice") or shutil.which("libreoffice")


def convert(source, fmt, outdir):
    """LibreOffice headless conversion; returns the written path."""
    profile = tempfile.mkdtemp()
    try:
        subprocess.run([libreoffice(), "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", fmt,
                        "--outdir", outdir, source], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return os.path.join(outdir, os.path.splitext(os.path.basename(source))[0] + "." + fmt.split(":")[0])


def make_libreoffice_fixtures():
    import datetime
    import openpyxl

    if not libreoffice():
        print("LibreOffice is not installed: its fixtures are left as they are")
        return
    tmp = tempfile.mkdtemp()
    try:
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.title = "Відомість"
        ws.append(["№", "ПІБ", "Математика", "Фізика", "Середній", "Дата", "Підсумок", "Так"])
        ws.append([1, "Іваненко Іван", 10, 11, "=AVERAGE(C2:D2)", datetime.date(2024, 5, 31), '=B2&"!"',
                   "=C2>5"])
        ws.append([2, "Петренко Петро", 12, None, "=AVERAGE(C3:D3)", None, "=1/0", "=C3<5"])
        ws["F2"].number_format = "DD.MM.YYYY"
        ws["H4"].fill = openpyxl.styles.PatternFill("solid", fgColor="FFFF00")
        source = os.path.join(tmp, "libreoffice.xlsx")
        wb.save(source)
        out = os.path.join(tmp, "out")
        os.makedirs(out)
        for fmt, name in [("xlsx", "libreoffice.xlsx"), ("ods", "libreoffice.ods"),
                          ("xls:MS Excel 97", "libreoffice.xls")]:
            shutil.copy(convert(source, fmt, out), os.path.join(ROOT, name))

        # the benchmark's sheets: 36 and 2,000 graduates, 40 columns of marks, names and averages
        for rows in (36, 2000):
            wb = openpyxl.Workbook()
            ws = wb.active
            for r in range(rows):
                line = [r + 1, "Прізвище Ім'я По батькові %d" % r]
                line += [(r + c) % 12 + 1 if c % 3 else (r * c % 20) / 2 + 0.5 for c in range(37)]
                line.append(datetime.date(2024, 5, 31))
                ws.append(line)
            source = os.path.join(tmp, "sheet_%d.xlsx" % rows)
            wb.save(source)
            os.makedirs(BENCH, exist_ok=True)
            shutil.copy(source, os.path.join(BENCH, "sheet_%d.xlsx" % rows))
            for fmt, ext in [("ods", "ods"), ("xls:MS Excel 97", "xls")]:
                shutil.copy(convert(source, fmt, out), os.path.join(BENCH, "sheet_%d.%s" % (rows, ext)))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


# ---------------------------------------------------------------- grade sheets: stray cells, errors, hostile files

SHEETS = os.path.join(ROOT, "sheets")
HOSTILE = os.path.join(ROOT, "hostile")


def col_name(c):
    name = ""
    while c:
        c, rest = divmod(c - 1, 26)
        name = chr(65 + rest) + name
    return name


def grade_cells():
    """A small 9th-class grade sheet as {(row, column): value}: subjects F-H, markers I and K, DPA J,
    the averages L-M, N unread, electives O-S, Get T/U, medal V, award W, the third marker X."""
    cells = {(1, 2): "9"}
    head = {6: "Математика", 7: "Фізика", 8: "Хімія", 9: "*", 10: "Історія", 11: "*", 24: "*"}
    for c, v in head.items():
        cells[(3, c)] = v
    pupils = [(1, "Іваненко Іван", "ч", 10, 11, 12, 9, 10.5),
              (2, "Петренко Ольга", "ж", 12, 12, 11, 10, 11.25),
              (3, "Сидоренко Петро", "ч", 7, 8, 9, 8, 8)]
    for i, (reg, name, g, m1, m2, m3, dpa, avg) in enumerate(pupils):
        r = 4 + i
        for c, v in {1: reg, 2: name, 3: g, 4: "ВЕ", 5: 10000 + reg, 6: m1, 7: m2, 8: m3, 10: dpa, 12: avg,
                     13: 150 + reg, 20: "свідоцтво"}.items():
            cells[(r, c)] = v
    return cells


class Err(str):
    """An error value such as #DIV/0!"""


class Formula(str):
    """A formula saved without its result."""


class Blank:
    """A formatted empty cell."""


def grade_xlsx(cells):
    rows = {}
    for (r, c), v in sorted(cells.items()):
        ref = "%s%d" % (col_name(c), r)
        if isinstance(v, Blank):
            x = '<c r="%s" s="1"/>' % ref
        elif isinstance(v, Err):
            x = '<c r="%s" t="e"><f>1/0</f><v>%s</v></c>' % (ref, v)
        elif isinstance(v, Formula):
            x = '<c r="%s"><f>%s</f></c>' % (ref, v)
        elif isinstance(v, str):
            x = '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, v)
        else:
            x = '<c r="%s"><v>%s</v></c>' % (ref, v)
        rows.setdefault(r, []).append(x)
    data = "".join('<row r="%d">%s</row>' % (r, "".join(xs)) for r, xs in sorted(rows.items()))
    return xlsx([("Відомість", data)], styles='<cellXfs><xf numFmtId="0"/><xf numFmtId="0" fillId="2"/></cellXfs>')


def grade_ods(cells):
    out, last_row = "", 0
    for r in sorted({r for r, _ in cells}):
        if r > last_row + 1:
            out += '<table:table-row table:number-rows-repeated="%d"><table:table-cell/></table:table-row>' % (
                r - last_row - 1)
        row, last_col = "", 0
        for c in sorted(c for rr, c in cells if rr == r):
            v = cells[(r, c)]
            if c > last_col + 1:
                row += FILLER % (c - last_col - 1)
            if isinstance(v, Blank):
                row += '<table:table-cell table:style-name="ce1"/>'
            elif isinstance(v, Err):
                row += cell('table:formula="of:=1/0" office:value-type="string" office:string-value="" '
                            'calcext:value-type="error"', v)
            elif isinstance(v, Formula):
                row += cell('table:formula="of:=%s"' % v)
            elif isinstance(v, str):
                row += st(v)
            else:
                row += fl(str(v))
            last_col = c
        out += "<table:table-row>%s</table:table-row>" % row
        last_row = r
    return ods([("Відомість", out)])


def grade_xls(cells):
    body = b""
    for (r, c), v in sorted(cells.items()):
        if isinstance(v, Blank):
            body += rec(0x0201, struct.pack("<HHH", r - 1, c - 1, 0))
        elif isinstance(v, Err):
            code = {"#DIV/0!": 0x07, "#N/A": 0x2A, "#VALUE!": 0x0F}[v]
            body += formula(r - 1, c - 1, 0, special(2, code))
        elif isinstance(v, str):
            body += rec(0x0204, struct.pack("<HHH", r - 1, c - 1, 0) + xlstr(v))
        else:
            body += rec(0x0203, struct.pack("<HHHd", r - 1, c - 1, 0, float(v)))
    return cfb([("Workbook", biff_workbook([("Відомість", body)]))])


def with_cells(**extra):
    cells = grade_cells()
    for ref, v in extra.items():
        letters = "".join(ch for ch in ref if ch.isalpha())
        c = 0
        for ch in letters:
            c = c * 26 + ord(ch) - 64
        cells[(int(ref[len(letters):]), c)] = v
    return cells


def make_sheet_fixtures():
    writers = {"xlsx": grade_xlsx, "ods": grade_ods, "xls": grade_xls}
    for ext, w in writers.items():
        write(os.path.join(SHEETS, "plain." + ext), w(grade_cells()))
        # a mark that is an error, and errors where the import never reads
        write(os.path.join(SHEETS, "error_read." + ext), w(with_cells(H5=Err("#DIV/0!"))))
        write(os.path.join(SHEETS, "error_unread." + ext),
              w(with_cells(N5=Err("#DIV/0!"), U4=Err("#N/A"), B8=Err("#N/A"), Z5=Err("#VALUE!"))))
    # stray cells far out, within each format's own limits
    write(os.path.join(SHEETS, "stray_corner.xlsx"), grade_xlsx(with_cells(A1048576=Blank())))
    write(os.path.join(SHEETS, "stray_value.xlsx"), grade_xlsx(with_cells(XFD400="x")))
    write(os.path.join(SHEETS, "stray_corner.ods"), grade_ods(with_cells(XFD1048576=Blank())))
    write(os.path.join(SHEETS, "stray_value.ods"), grade_ods(with_cells(XFD400="x")))
    write(os.path.join(SHEETS, "stray_corner.xls"), grade_xls(with_cells(IV65536=Blank())))
    write(os.path.join(SHEETS, "stray_value.xls"), grade_xls(with_cells(IV400="x")))
    # averages saved as formulas without their results, as scripts write them
    for ext in ("xlsx", "ods"):
        write(os.path.join(SHEETS, "formula_unsaved." + ext),
              writers[ext](with_cells(L5=Formula("AVERAGE(F5:H5)"), Y6=Formula("SUM(F6:H6)"))))
    # each workbook under another kind's name
    write(os.path.join(SHEETS, "xlsx_named.xls"), grade_xlsx(grade_cells()))
    write(os.path.join(SHEETS, "ods_named.xlsx"), grade_ods(grade_cells()))
    write(os.path.join(SHEETS, "xls_named.xlsx"), grade_xls(grade_cells()))
    write(os.path.join(SHEETS, "xlsx_named.txt"), grade_xlsx(grade_cells()))
    # a sheet that takes a while to read: 2.8 million formatted empty cells below the graduates
    sheet = grade_xlsx(grade_cells())
    rows = "".join('<row r="%d">%s</row>' % (r, '<c s="1"/>' * 1000) for r in range(10, 2810))
    write(os.path.join(SHEETS, "slow.xlsx"),
          xlsx([("Відомість", zipfile.ZipFile(io.BytesIO(sheet)).read("xl/worksheets/sheet1.xml").decode("utf-8")
                 .split("<sheetData>")[1].split("</sheetData>")[0] + rows)],
               styles='<cellXfs><xf numFmtId="0"/><xf numFmtId="0" fillId="2"/></cellXfs>'))


def make_hostile_fixtures():
    h = lambda name, data: write(os.path.join(HOSTILE, name), data)
    one = '<row r="1"><c r="A1" t="s"><v>0</v></c></row>'
    # Each as large as a part may unpack to (32 MB), where that is what makes the file costly.
    # 6 million empty shared strings, the one used at the end
    h("empty_shared_strings.xlsx", xlsx([("a", '<row r="1"><c r="A1" t="s"><v>5999999</v></c></row>')],
                                        shared="<si/>" * 6000000))
    # 3 million formatted empty cells
    rows = "".join('<row r="%d">%s</row>' % (r, '<c s="1"/>' * 3000) for r in range(1, 1001))
    h("empty_cells.xlsx", xlsx([("a", rows)], styles='<cellXfs><xf numFmtId="0"/><xf numFmtId="0" fillId="2"/></cellXfs>'))
    # a value repeated over the whole sheet
    h("repeated_rows.ods", ods([("a", '<table:table-row table:number-rows-repeated="1048576">'
                                + cell('table:number-columns-repeated="16384" office:value-type="float" '
                                       'office:value="1"', "1") + "</table:table-row>")]))
    # a string whose <t> wraps 100,000 nested elements
    h("nested_text.xlsx", xlsx([("a", '<row r="1"><c r="A1" t="inlineStr"><is><t>' + "<x>" * 100000 + "a"
                                 + "</x>" * 100000 + "</t></is></c></row>")]))
    # 200,000 escapes in one string
    h("escapes.xlsx", xlsx([("a", '<row r="1"><c r="A1" t="s"><v>0</v></c></row>')],
                           shared=["<t>" + "_x0041_" * 200000 + "</t>"]))
    # 1.3 million runs of blanks in one cell
    h("blanks.ods", ods([("a", "<table:table-row>" + cell('office:value-type="string"',
                                                           '<text:s text:c="32767"/>' * 1300000)
                          + "</table:table-row>")]))
    # 2 million cells holding the same number: each a value the sheet keeps, sharing one text
    h("many_values.xlsx", xlsx([("a", "".join("<row>%s</row>" % ("<c><v>1</v></c>" * 2000) for _ in range(1000)))]))
    # 4.5 million nested rich-text runs
    h("nested_runs.xlsx", xlsx([("a", one)], shared=["<r>" * 4500000 + "</r>" * 4500000]))
    # one comment and one CDATA section of 15 MB each, in two parts
    big = "a" * (15 * 1024 * 1024)
    h("long_comment.xlsx", xlsx([("a", "<!--%s-->%s" % (big, one))], shared=["<t><![CDATA[%s]]></t>" % big]))
    h("long_cdata.ods", ods([("a", "<table:table-row>" + cell('office:value-type="string"', "<![CDATA[%s]]>" % big)
                              + "</table:table-row>")], manifest_extra="<!--%s-->" % big))
    # grade sheets of more graduates than any school has: 10,000 rows written out, and one row
    # repeated to the sheet's end
    cells = grade_cells()
    for k in range(10000):
        for c, v in {2: "Випускник %d" % (k + 1), 3: "ч", 6: 10}.items():
            cells[(4 + k, c)] = v
    h("many_graduates.xlsx", grade_xlsx(cells))
    one_graduate = {rc: v for rc, v in grade_cells().items() if rc[0] <= 4}
    package = zipfile.ZipFile(io.BytesIO(grade_ods(one_graduate)))
    content = package.read("content.xml").decode("utf-8")
    last = content.rindex("<table:table-row>")
    content = (content[:last] + '<table:table-row table:number-rows-repeated="1048572">'
               + content[last + len("<table:table-row>"):])
    h("repeated_graduates.ods", zip_bytes([(n, content if n == "content.xml" else package.read(n))
                                           for n in package.namelist()]))



def far_marker_cells(graduates):
    """A 9th-class sheet whose three markers stand at the sheet's right edge, so every graduate row
    reaches over 16,000 columns, with `graduates` rows written out."""
    cells = {(1, 2): "9", (3, 6): "Математика", (3, 16378): "*", (3, 16380): "*", (3, 16382): "*"}
    for k in range(graduates):
        for c, v in {2: "Випускник %d" % (k + 1), 3: "ч", 6: 10}.items():
            cells[(4 + k, c)] = v
    return cells


def graduate_rows(cells, rows):
    """The .ods of `cells` (one graduate) with its graduate row written once for `rows` rows."""
    package = zipfile.ZipFile(io.BytesIO(grade_ods(cells)))
    content = package.read("content.xml").decode("utf-8")
    last = content.rindex("<table:table-row>")
    content = (content[:last] + '<table:table-row table:number-rows-repeated="%d">' % rows
               + content[last + len("<table:table-row>"):])
    return zip_bytes([(n, content if n == "content.xml" else package.read(n)) for n in package.namelist()])


def make_costly_fixtures():
    """Small files whose content, not their size, once made a read or an import cost tens of seconds
    and gigabytes: each is now read or refused within a second."""
    h = lambda name, data: write(os.path.join(HOSTILE, name), data)
    # the markers at the right edge: one graduate row written for 5,000, and 1,000 or 5,000 written out
    h("far_markers.ods", graduate_rows(far_marker_cells(1), 5000))
    h("far_markers_1000.xlsx", grade_xlsx(far_marker_cells(1000)))
    h("far_markers_5000.xlsx", grade_xlsx(far_marker_cells(5000)))
    # cells of 32,767 counted spaces each: 4 and 25 rows of 16,000
    spaces = cell("", '<text:s text:c="32767"/>')
    for rows in (4, 25):
        h("counted_spaces_%d.ods" % rows, ods([("a", ("<table:table-row>%s</table:table-row>" % (spaces * 16000))
                                                * rows)]))
    # one element of 100,000 distinct attributes, one of 4 million equal ones
    h("distinct_attributes.xlsx", xlsx([("a", '<row r="1"%s>%s</row>' % (
        "".join(' a%d="1"' % k for k in range(100000)), '<c r="A1"><v>1</v></c>'))]))
    h("duplicate_attributes.xlsx", xlsx([("a", '<row r="1"%s><c r="A1"><v>1</v></c></row>' % (' a="1"' * 4000000))]))
    # 850,000 graduate rows whose rows and cells carry no address
    layout = grade_cells()
    head = {rc: v for rc, v in layout.items() if rc[0] <= 3}
    sheet = zipfile.ZipFile(io.BytesIO(grade_xlsx(head))).read("xl/worksheets/sheet1.xml").decode("utf-8")
    rows = sheet.split("<sheetData>")[1].split("</sheetData>")[0]
    h("rows_without_addresses.xlsx", xlsx([("a", rows + '<row><c/><c t="s"><v>0</v></c></row>' * 850000)],
                                          shared=["<t>Випускник</t>"]))
    # one graduate more than a sheet may hold
    cells = dict(head)
    for k in range(5001):
        for c, v in {2: "Випускник %d" % (k + 1), 3: "ч", 6: 10}.items():
            cells[(4 + k, c)] = v
    h("graduates_5001.xlsx", grade_xlsx(cells))


if __name__ == "__main__":
    make_xlsx_fixtures()
    make_ods_fixtures()
    make_xls_fixtures()
    make_sheet_fixtures()
    make_hostile_fixtures()
    make_costly_fixtures()
    make_program_fixtures()
    make_libreoffice_fixtures()
    print("fixtures written to", os.path.normpath(ROOT))
