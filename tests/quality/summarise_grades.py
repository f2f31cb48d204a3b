#!/usr/bin/env python3
"""Figures of a grading: the share of replies graded 2 (natural), 1
(acceptable) and 0 (wrong or jarring), for the lines alone and for the
conversations.

    summarise_grades.py GRADES_DIR

GRADES_DIR holds alone.tsv and chat*.tsv, one graded reply a row:
"caller line<TAB>reply<TAB>grade<TAB>note" (the note may be empty).
"""
import glob
import os
import sys


def grades(paths):
    found = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for row in f:
                fields = row.rstrip("\n").split("\t")
                if len(fields) >= 3 and fields[2] in ("0", "1", "2"):
                    found.append(int(fields[2]))
    return found


def report(name, found):
    if not found:
        return f"{name}: no grades"
    share = {g: 100.0 * found.count(g) / len(found) for g in (2, 1, 0)}
    return (f"{name}: {len(found)} replies, {share[2]:.0f}% natural, "
            f"{share[1]:.0f}% acceptable, {share[0]:.0f}% jarring")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    print(report("alone", grades([os.path.join(folder, "alone.tsv")])))
    print(report("in conversation", grades(sorted(glob.glob(os.path.join(folder, "chat*.tsv"))))))


if __name__ == "__main__":
    main()
