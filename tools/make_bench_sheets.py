#!/usr/bin/python3
"""Grade sheets of 36 and 2,000 graduates in .xlsx, .xls and .ods for the import benchmark, and of
1,000 and 5,000 in .xlsx for the benchmark of `check`.

The .xlsx is written like the examples; LibreOffice (headless) turns it into .ods and .xls, so
the two come out as a school's office suite writes them. Run with Debian's python3 (openpyxl).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_examples  # noqa: E402

OUT = os.path.join(HERE, "..", "tests", "fixtures", "bench")


def convert(source, fmt, target):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if not office:
        sys.exit("LibreOffice is needed: apt-get install -y --no-install-recommends libreoffice-calc")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([office, "-env:UserInstallation=file://" + os.path.join(tmp, "profile"), "--headless",
                        "--convert-to", fmt, "--outdir", tmp, source], check=True, capture_output=True)
        produced = os.path.join(tmp, os.path.splitext(os.path.basename(source))[0] + "." + fmt.split(":")[0])
        shutil.move(produced, target)


def main():
    os.makedirs(OUT, exist_ok=True)
    for count in (36, 1000, 2000, 5000):
        # The name lists are a class's worth: a big sheet is many classes one after another.
        pupils, seed = [], count
        while len(pupils) < count:
            layout, some = make_examples.make_class(9, 28, 14, seed)
            pupils += some
            seed += 1
        pupils = pupils[:count]
        base = os.path.join(OUT, f"gradesheet_{count}")
        make_examples.write_xlsx(base + ".xlsx", layout, 9, pupils)
        if count in (1000, 5000):
            continue
        convert(base + ".xlsx", "ods", base + ".ods")
        convert(base + ".xlsx", "xls:MS Excel 97", base + ".xls")


if __name__ == "__main__":
    main()
