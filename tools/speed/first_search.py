#!/usr/bin/env python3
"""Nodes of the first searches after a fresh hash table, against later ones.

A table comes from the system untouched; if its pages are mapped at first
use, the first search pays for that on its clock. For each hash size this
starts the engine, sets the size, and searches one position with
"go movetime 500" twice, with "ucinewgame" between (so both start from an
empty table). Then it changes the size and does the same again. It prints
the nodes of each search (from the console's statistics, so the engine
runs outside UCI mode), the first as a share of the second, and how long
"go" took to answer. No "isready" comes before a "go": the search must get
its time whatever the table is doing.

The runs of the engines alternate; medians over the runs are printed.

    tools/speed/first_search.py [--runs 3] [--sizes 16,64,1024] [--threads 1] ENGINE...
"""
import argparse
import statistics
import subprocess
import time

POSITION = "position fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9"
CHANGED = {16: 32, 64: 128, 1024: 512}


class Engine:
    def __init__(self, command):
        self.p = subprocess.Popen(command.split(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def until(self, prefix):
        lines = []
        for line in self.p.stdout:
            lines.append(line)
            if line.startswith(prefix):
                return lines
        raise RuntimeError("engine ended before " + prefix)

    def search(self):
        """Nodes searched (from the console's statistics) and milliseconds
        from "go" to the best move."""
        self.send(POSITION)
        start = time.perf_counter()
        self.send("go movetime 500")
        self.until("bestmove")
        elapsed = (time.perf_counter() - start) * 1000
        words = self.until("time:")[-1].split()
        return int(words[words.index("nodes:") + 1]), elapsed

    def quit(self):
        self.send("quit")
        self.p.wait()


def one_run(command, size, threads):
    """(first, second, first go ms) after start-up and after a size change."""
    e = Engine(command)
    e.send("setoption name OwnBook value false")
    e.send(f"setoption name Threads value {threads}")
    results = []
    for hash_size in (size, CHANGED[size]):
        e.send(f"setoption name Hash value {hash_size}")
        first, first_ms = e.search()
        e.send("ucinewgame")
        second, _ = e.search()
        results.append((first, second, first_ms))
    e.quit()
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="16,64,1024")
    parser.add_argument("--threads", type=int, default=1)
    parser.add_argument("engines", nargs="+")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    runs = {(e, s): [] for e in args.engines for s in sizes}
    for _ in range(args.runs):
        for s in sizes:
            for e in args.engines:
                runs[(e, s)].append(one_run(e, s, args.threads))
    for e in args.engines:
        print(e)
        for s in sizes:
            for stage, label in ((0, f"Hash {s} after start-up"), (1, f"Hash {s} -> {CHANGED[s]}")):
                first = statistics.median(r[stage][0] for r in runs[(e, s)])
                second = statistics.median(r[stage][1] for r in runs[(e, s)])
                ms = statistics.median(r[stage][2] for r in runs[(e, s)])
                print(f"  {label:24} first {first:>9.0f}  second {second:>9.0f}  "
                      f"first/second {first / second:5.2f}  first go answered in {ms:4.0f} ms")


if __name__ == "__main__":
    main()
