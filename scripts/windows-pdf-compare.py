#!/usr/bin/env python3
"""Whether two PDFs of the same job put every word at the same place, within 0.05 mm.

    windows-pdf-compare.py LINUX.pdf WINDOWS.pdf

The words come from `pdftotext -bbox`. The two systems measure text with their own font engines
(Windows' GDI gives whole device-pixel advances), so a line may come out a little wider on one:
a line is where its layout anchored it if its start, its centre or its end is within the tolerance
(left-, centre- and right-aligned text), and each word of it starts within the tolerance plus the
line's difference in width. A misplaced line moves all three. Baselines are compared directly; the
box tops and bottoms `pdftotext` reports come from each font's declared ascent and descent, which
the two engines write differently.
"""
import re
import subprocess
import sys

TOLERANCE_MM = 0.05
MM = 25.4 / 72
WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>')


def font_metrics(pdf):
    """The one ascent and descent of the PDF's fonts (per 1000 of the size)."""
    data = open(pdf, 'rb').read()
    pairs = set(zip(re.findall(rb'/Ascent (-?[\d.]+)', data), re.findall(rb'/Descent (-?[\d.]+)', data)))
    if len(pairs) != 1:
        sys.exit(f"{pdf}: fonts of {len(pairs)} different ascents and descents; baselines cannot be found")
    ascent, descent = pairs.pop()
    return float(ascent), float(descent)


def pages(pdf):
    """Per page, its lines: runs of words on one baseline with no more than a space between them."""
    ascent, descent = font_metrics(pdf)
    html = subprocess.run(['pdftotext', '-bbox', pdf, '-'], check=True, capture_output=True).stdout.decode()
    result = []
    for page in re.split(r'<page ', html)[1:]:
        lines = []
        for x0, y0, x1, y1, text in WORD.findall(page):
            x0, y0, x1, y1 = (float(v) * MM for v in (x0, y0, x1, y1))
            size = (y1 - y0) / (ascent - descent)  # in mm per 1000 of the em
            word = {'text': text, 'start': x0, 'end': x1, 'base': y1 + descent * size, 'em': size * 1000}
            last = lines[-1][-1] if lines else None
            if (last and abs(last['base'] - word['base']) < 0.01 and 0 <= x0 - last['end'] < 0.5 * word['em']):
                lines[-1].append(word)
            else:
                lines.append([word])
        result.append(lines)
    return result


def main(linux_pdf, windows_pdf):
    linux, windows = pages(linux_pdf), pages(windows_pdf)
    if len(linux) != len(windows):
        sys.exit(f"{len(linux)} pages on Linux, {len(windows)} on Windows")
    worst_anchor = worst_start = worst_base = widest = 0.0
    problems = []
    words = 0
    for n, (lp, wp) in enumerate(zip(linux, windows), 1):
        lw = [w['text'] for line in lp for w in line]
        ww = [w['text'] for line in wp for w in line]
        if lw != ww:
            at = next((i for i, (a, b) in enumerate(zip(lw, ww)) if a != b), min(len(lw), len(ww)))
            problems.append(f"page {n}: other words from word {at + 1}: "
                            f"{' '.join(lw[at:at + 4])!r} on Linux, {' '.join(ww[at:at + 4])!r} on Windows")
            continue
        # The same words: take Windows' words in Linux's lines.
        flat = [w for line in wp for w in line]
        for line in lp:
            mine, flat = flat[:len(line)], flat[len(line):]
            words += len(line)
            text = ' '.join(w['text'] for w in line)
            width = (mine[-1]['end'] - mine[0]['start']) - (line[-1]['end'] - line[0]['start'])
            ls, le = line[0]['start'], line[-1]['end']
            ws, we = mine[0]['start'], mine[-1]['end']
            anchor = min(abs(ws - ls), abs(we - le), abs((ws + we) / 2 - (ls + le) / 2))
            widest = max(widest, abs(width))
            worst_anchor = max(worst_anchor, anchor)
            if anchor > TOLERANCE_MM:
                problems.append(f"page {n}: {text!r} moved by {anchor:.3f} mm")
            for a, b in zip(line, mine):
                start = abs(b['start'] - a['start'])
                base = abs(b['base'] - a['base'])
                worst_start = max(worst_start, start)
                worst_base = max(worst_base, base)
                if start > TOLERANCE_MM + abs(width) or base > TOLERANCE_MM:
                    problems.append(f"page {n}: {a['text']!r} of {text!r} starts {b['start'] - a['start']:+.3f} mm, "
                                    f"baseline {b['base'] - a['base']:+.3f} mm away")
    print(f"{words} words on {len(linux)} pages: lines anchored within {worst_anchor:.4f} mm, baselines within "
          f"{worst_base:.4f} mm, word starts within {worst_start:.4f} mm (lines differ in width by up to "
          f"{widest:.4f} mm)")
    for p in problems[:20]:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
