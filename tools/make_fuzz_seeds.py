#!/usr/bin/env python3
"""Makes the zip-based fuzz targets' seeds in their parts form: each part's name and content
separated by NUL bytes, which the target packs into a stored zip with right checksums. A fuzzer
mutating these reaches the XML of the parts; the raw zip seeds beside them keep the archive layer
in play."""
import pathlib
import sys
import zipfile

root = pathlib.Path(__file__).resolve().parent.parent
out = root / "fuzz" / "corpus"


def parts(source: pathlib.Path) -> bytes:
    with zipfile.ZipFile(source) as z:
        chunks = []
        for info in z.infolist():
            chunks.append(info.filename.encode())
            chunks.append(z.read(info))
        return b"\0".join(chunks)


def with_long_markup(source: pathlib.Path, part: str, needle: bytes, replacement: bytes) -> bytes:
    """The parts of `source`, the first `needle` of `part` replaced."""
    with zipfile.ZipFile(source) as z:
        chunks = []
        for info in z.infolist():
            data = z.read(info)
            if info.filename == part:
                data = data.replace(needle, replacement, 1)
            chunks += [info.filename.encode(), data]
        return b"\0".join(chunks)


# A comment and a CDATA section longer than the slice the XML reader is fed at a time.
long_text = b"a" * (260 * 1024)
grades_xlsx = root / "tests/fixtures/reader/grades.xlsx"
(out / "xlsx" / "long_comment.parts").write_bytes(
    with_long_markup(grades_xlsx, "xl/worksheets/sheet2.xml", b"<sheetData>", b"<!--" + long_text + b"--><sheetData>"))
(out / "xlsx" / "long_cdata.parts").write_bytes(
    with_long_markup(grades_xlsx, "xl/sharedStrings.xml", "<t>№</t>".encode(),
                     b"<t><![CDATA[" + long_text + b"]]></t>"))
(out / "ods" / "long_cdata.parts").write_bytes(
    with_long_markup(root / "tests/fixtures/reader/grades.ods", "content.xml", b"<office:body>",
                     b"<!--" + long_text + b"--><office:body><![CDATA[" + long_text + b"]]>"))

for kind, sources in {
    "xlsx": ["tests/fixtures/reader/grades.xlsx", "tests/fixtures/reader/libreoffice.xlsx",
             "tests/fixtures/reader/date1904.xlsx"],
    "ods": ["tests/fixtures/reader/grades.ods", "tests/fixtures/reader/no_settings.ods"],
}.items():
    for source in sources:
        path = root / source
        (out / kind / (path.stem + ".parts")).write_bytes(parts(path))
sys.exit(0)
