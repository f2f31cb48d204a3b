#!/usr/bin/env python3
"""Answers the caller corpus with a response base and writes the replies as a
caller would read them, for grading.

    answer_corpus.py TALKCHECK DATA_DIR OUT_DIR [CORPUS_DIR]

CORPUS_DIR is this folder (the development corpus) unless given, e.g. heldout/.
OUT_DIR/alone.tsv: every line of caller_lines.txt and goodbyes.txt answered
on its own (a fresh session, seed = the line's number), one "line<TAB>reply"
a row. OUT_DIR/chatN.txt: each conversation fed to one session, "> line"
then the reply, ending where the reply hangs up.

The replies are shown as typed: "~" (hang up after this reply) becomes
" [hangs up]", "@" (a step towards the admission) is not shown, and the
fourth one in a session is marked "[admits being a program]" as the engine
then starts its admission. "|" is shown as the emergency password's place.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def corpus_lines(path):
    with open(path, encoding="utf-8") as f:
        return [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]


def explain(talkcheck, data_dir, lines, seed):
    run = subprocess.run([talkcheck, "--dir", data_dir, "explain", "--seed", str(seed)],
                         input="\n".join(lines) + "\n", capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit(f"talkcheck explain failed: {run.stderr.strip()}")
    answers = []  # (caller line, [replies], end text)
    for out in run.stdout.splitlines():
        if out.startswith("> "):
            answers.append([out[2:], [], ""])
        elif out.startswith("reply: ") and answers:
            answers[-1][1].append(out[len("reply: "):])
        elif out.startswith("end: ") and answers:
            answers[-1][2] = out[len("end: "):]
    return answers


class Session:
    """What the caller sees of the replies of one session."""

    def __init__(self):
        self.at_marks = 0
        self.ended = False

    def shown(self, reply):
        text = []
        for c in reply:
            if c == "~":
                self.ended = True
            elif c == "@":
                self.at_marks += 1
                if self.at_marks == 4:
                    return "".join(text) + " [admits being a program]"
            elif c == "|":
                text.append("<password>")
            else:
                text.append(c)
        return "".join(text) + (" [hangs up]" if self.ended else "")


def show(answer, session):
    _, replies, end = answer
    shown = []
    for reply in replies:
        shown.append(session.shown(reply))
        if session.ended:
            break  # the engine hangs up once this reply is typed: nothing after it is typed
    text = " / ".join(shown) or "(no reply)"
    if end:
        session.ended = True
        text += f" [session ends: {end}]"
    return text


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    talkcheck, data_dir, out_dir = sys.argv[1:4]
    corpus = os.path.abspath(sys.argv[4]) if len(sys.argv) == 5 else HERE
    os.makedirs(out_dir, exist_ok=True)
    alone = [line for name in ("caller_lines.txt", "goodbyes.txt")
             if os.path.exists(os.path.join(corpus, name))
             for line in corpus_lines(os.path.join(corpus, name))]
    with open(os.path.join(out_dir, "alone.tsv"), "w", encoding="utf-8") as out:
        for number, line in enumerate(alone, 1):
            answers = explain(talkcheck, data_dir, [line], number)
            out.write(f"{line}\t{show(answers[0], Session()) if answers else '(no reply)'}\n")
    chats = os.path.join(corpus, "conversations")
    for name in sorted(os.listdir(chats)):
        session = Session()
        with open(os.path.join(out_dir, name), "w", encoding="utf-8") as out:
            for answer in explain(talkcheck, data_dir, corpus_lines(os.path.join(chats, name)), 1):
                out.write(f"> {answer[0]}\n{show(answer, session)}\n")
                if session.ended:
                    break


if __name__ == "__main__":
    main()
