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


for kind, sources in {
    "xlsx": ["tests/fixtures/reader/grades.xlsx", "tests/fixtures/reader/libreoffice.xlsx",
             "tests/fixtures/reader/date1904.xlsx"],
    "ods": ["tests/fixtures/reader/grades.ods", "tests/fixtures/reader/no_settings.ods"],
}.items():
    for source in sources:
        path = root / source
        (out / kind / (path.stem + ".parts")).write_bytes(parts(path))
sys.exit(0)
