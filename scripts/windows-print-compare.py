#!/usr/bin/env python3
"""Whether every word printed by the Windows program lands where the Linux program puts it.

    windows-print-compare.py LINUX.pdf WINDOWS.pdf [TOLERANCE_MM]

Both PDFs are what one printer queue (the pass's cups-pdf queue) made of the two programs' jobs,
one face per page, in the same order: the same device, so the same device pixels to round to.
They come from different font engines and drivers, so their font boxes and embedded metrics
differ, and the Linux one keeps no text a tool can read back; the glyphs are the same. Each word
is therefore found by its ink: both pages are rendered at 1200 dpi (0.021 mm a pixel), and a word's
ink box is taken on each inside the text box `pdftotext -bbox` gives it on the Windows page, a
point wider on each side. Its left, right, top and bottom edges must each lie within the
tolerance (0.05 mm) of the Linux word's.
"""
import re
import subprocess
import sys
import tempfile

DPI = 1200
PX_MM = 25.4 / DPI
PT_PX = DPI / 72
WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>')
INK = 128  # darker than this is ink
SIDES = ('left', 'top', 'right', 'bottom')


def words(pdf):
    html = subprocess.run(['pdftotext', '-bbox', pdf, '-'], check=True, capture_output=True).stdout.decode()
    pages = []
    for page in re.split(r'<page ', html)[1:]:
        pages.append([(float(a), float(b), float(c), float(d), t) for a, b, c, d, t in WORD.findall(page)])
    return pages


def render(pdf, n, folder):
    """Page n of pdf as (width, height, bytes) of a 8-bit grey image."""
    base = f'{folder}/p'
    subprocess.run(['pdftoppm', '-r', str(DPI), '-gray', '-f', str(n), '-l', str(n), '-singlefile', pdf, base],
                   check=True, stderr=subprocess.DEVNULL)
    data = open(base + '.pgm', 'rb').read()
    m = re.match(rb'P5\s+(\d+)\s+(\d+)\s+(\d+)\s', data)
    return int(m.group(1)), int(m.group(2)), memoryview(data)[m.end():]


def ink_box(image, box):
    """The ink's left, top, right and bottom in pixels inside box (pixels), or None."""
    width, height, pixels = image
    x0, y0, x1, y1 = (max(0, int(box[0])), max(0, int(box[1])), min(width, int(box[2]) + 1),
                      min(height, int(box[3]) + 1))
    left = top = None
    right = bottom = -1
    for y in range(y0, y1):
        row = bytes(pixels[y * width + x0:y * width + x1])
        first = next((i for i, v in enumerate(row) if v < INK), None)
        if first is None:
            continue
        last = len(row) - 1 - next(i for i, v in enumerate(reversed(row)) if v < INK)
        top = y if top is None else top
        bottom = y
        left = first + x0 if left is None else min(left, first + x0)
        right = max(right, last + x0)
    return None if top is None else (left, top, right, bottom)


def main(linux_pdf, printed_pdf, tolerance=0.05):
    tolerance = float(tolerance)
    printed = words(printed_pdf)
    pages = int(re.search(r'Pages:\s+(\d+)', subprocess.run(['pdfinfo', linux_pdf], check=True,
                                                            capture_output=True).stdout.decode()).group(1))
    if pages != len(printed):
        sys.exit(f'{pages} pages from Linux, {len(printed)} from Windows')
    worst = {'left': 0.0, 'right': 0.0, 'top': 0.0, 'bottom': 0.0}
    problems = []
    count = 0
    with tempfile.TemporaryDirectory() as folder:
        for n, page in enumerate(printed, 1):
            li, pi = render(linux_pdf, n, folder), render(printed_pdf, n, folder)
            for word in page:
                # A point wider for the overhang of italics and a word moved: a space keeps the
                # neighbours out.
                box = [(word[0] - 1) * PT_PX, word[1] * PT_PX, (word[2] + 1) * PT_PX, word[3] * PT_PX]
                ia, ib = ink_box(li, box), ink_box(pi, box)
                if ia is None and ib is None:
                    continue  # a space or a mark without ink
                if ia is None or ib is None:
                    problems.append(f'page {n}: {word[4]!r} has ink on one side only')
                    continue
                count += 1
                moved = [(ib[i] - ia[i]) * PX_MM for i in range(4)]
                for k, v in zip(SIDES, moved):
                    worst[k] = max(worst[k], abs(v))
                if max(abs(v) for v in moved) > tolerance:
                    problems.append(f'page {n}: {word[4]!r} moved ' +
                                    ', '.join(f'{k} {v:+.3f} mm' for k, v in zip(SIDES, moved)))
    print(f'{count} words on {pages} pages, by their ink: left edges within {worst["left"]:.3f} mm, '
          f'right {worst["right"]:.3f}, tops {worst["top"]:.3f}, bottoms {worst["bottom"]:.3f} '
          f'(tolerance {tolerance} mm, a pixel {PX_MM:.3f} mm)')
    for p in problems[:25]:
        print(p, file=sys.stderr)
    if len(problems) > 25:
        print(f'... and {len(problems) - 25} more', file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
