#!/usr/bin/env python3
"""Shows which graded replies an edit of the response base changed.

    regrade.py TALKCHECK DATA_DIR [--show] [--only 0|1|2]

Answers the graded corpora (the development corpus with grades/after-dev,
heldout/ with grades/after-heldout, heldout2/ with grades/heldout2-after,
heldout3/ with grades/heldout3-after) with
the base in DATA_DIR, as answer_corpus.py does, and compares every reply with
the graded one. A reply that is the same keeps its grade; a changed one needs
reading again. Prints per set the grades the unchanged replies keep and how
many changed; --show lists the changed ones (caller line, the graded reply
with its grade and note, the new reply), --only N just those graded N.

In a conversation every later reply can change once one does (the random
draws move on), so a changed reply there is a pointer, not a verdict.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SETS = [("development", HERE, "after-dev"),
        ("held out", os.path.join(HERE, "heldout"), "after-heldout"),
        ("held out 2", os.path.join(HERE, "heldout2"), "heldout2-after"),
        ("held out 3", os.path.join(HERE, "heldout3"), "heldout3-after")]


def graded(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if len(cells) >= 3:
                rows.append((cells[0], cells[1], cells[2], cells[3] if len(cells) > 3 else ""))
    return rows


def answered_alone(path):
    with open(path, encoding="utf-8") as f:
        return [tuple(line.rstrip("\n").split("\t", 1)) for line in f if "\t" in line]


def answered_chat(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    for i in range(0, len(lines) - 1, 2):
        pairs.append((lines[i][2:], lines[i + 1]))
    return pairs


def compare(name, old_rows, new_pairs, show, only):
    kept = {"2": 0, "1": 0, "0": 0}
    changed = []
    new_by_place = {i: pair for i, pair in enumerate(new_pairs)}
    for i, (line, reply, grade, note) in enumerate(old_rows):
        new = new_by_place.get(i)
        if new and new[0] == line and new[1] == reply:
            kept[grade] = kept.get(grade, 0) + 1
        else:
            changed.append((line, reply, grade, note, new[1] if new and new[0] == line else "(not reached)"))
    if show:
        for line, reply, grade, note, new in changed:
            if only is None or grade == only:
                print(f"  {name}: {line}\n      was [{grade}] {reply}" + (f"  -- {note}" if note else "")
                      + f"\n      now     {new}")
    return kept, len(changed), len(old_rows)


def main():
    args = sys.argv[1:]
    show = "--show" in args
    only = None
    if "--only" in args:
        only = args[args.index("--only") + 1]
        show = True
        args = [a for a in args if a not in ("--only", only)]
    args = [a for a in args if a != "--show"]
    if len(args) != 2:
        sys.exit(__doc__)
    talkcheck, data_dir = args
    for title, corpus, grades in SETS:
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, os.path.join(HERE, "answer_corpus.py"), talkcheck, data_dir, out, corpus],
                           check=True)
            grade_dir = os.path.join(HERE, "grades", grades)
            totals = {"alone": [{"2": 0, "1": 0, "0": 0}, 0, 0], "chats": [{"2": 0, "1": 0, "0": 0}, 0, 0]}
            for file in sorted(os.listdir(grade_dir)):
                alone = file == "alone.tsv"
                new = (answered_alone(os.path.join(out, file)) if alone
                       else answered_chat(os.path.join(out, file.replace(".tsv", ".txt"))))
                kept, changed, n = compare(f"{title} {file}", graded(os.path.join(grade_dir, file)), new, show, only)
                total = totals["alone" if alone else "chats"]
                for g in kept:
                    total[0][g] = total[0].get(g, 0) + kept[g]
                total[1] += changed
                total[2] += n
            for kind, (kept, changed, n) in totals.items():
                print(f"{title}, {kind}: {n} replies; unchanged keep 2/1/0 = {kept['2']}/{kept['1']}/{kept['0']}; "
                      f"changed {changed}")


if __name__ == "__main__":
    main()
