#!/usr/bin/env python3
"""Builds the translation files data/land/Zahlora.txt.<code> from the base file and the table
data/land/translations.tsv (one row per control: owner, name, German caption and hint for
reference, then caption and hint per language).

The translation files address entries by position, so they must be rebuilt whenever the base file
changes (after `zahlora --write-language-base data/land/Zahlora.txt`). A control that the table
does not know yet keeps its German texts and is listed on standard error."""
import csv
import sys
from pathlib import Path

LAND = Path(__file__).resolve().parent.parent / "data" / "land"
CODES = ["en", "fr", "sp", "id", "ru"]


def read_base():
    lines = (LAND / "Zahlora.txt").read_text(encoding="utf-8-sig").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [lines[k:k + 5] for k in range(0, len(lines) - len(lines) % 5, 5)]


def main():
    entries = read_base()
    with open(LAND / "translations.tsv", encoding="utf-8", newline="") as f:
        rows = {(r["owner"], r["name"]): r for r in csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)}
    missing = 0
    for code in CODES:
        out = []
        for owner, name, caption, hint, _charset in entries:
            row = rows.get((owner, name))
            if row is None:
                missing += 1
                out += [caption, hint]
            else:
                out += [row[f"{code}_caption"], row[f"{code}_hint"]]
        (LAND / f"Zahlora.txt.{code}").write_bytes(b"\xef\xbb\xbf" + ("\n".join(out) + "\n").encode("utf-8"))
    for owner, name, *_ in entries:
        if (owner, name) not in rows:
            print(f"no translation yet: {owner}.{name}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
