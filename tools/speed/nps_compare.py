#!/usr/bin/env python3
"""Single-thread search speed of UCI engines on the same positions, in one run.

Each engine searches each position with "go movetime MS" (Threads 1, Hash 64,
no book), in a fresh process; the runs of the engines alternate so that load
on the machine falls on all of them alike. An engine's figure for a position
is its best nodes per second over the repetitions, taken from its last info
line with a pv; the summary is the geometric mean over the positions and its
ratio to every other engine.

    tools/speed/nps_compare.py [--movetime 5000] [--reps 3] ENGINE...
"""
import argparse
import math
import os
import re
import subprocess

# The positions of the fixed-work file beside this script, so that both
# measures search the same set.
WORKLOAD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "eight_positions.txt")
POSITIONS = [line.split(" ", 2)[2].strip() for line in open(WORKLOAD) if line.startswith("position fen ")]


def search(engine, fen, movetime):
    p = subprocess.Popen(engine.split(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()

    def wait_for(word):
        for line in p.stdout:
            if line.startswith(word):
                return line
        raise RuntimeError(f"{engine}: no '{word}'")

    send("uci")
    wait_for("uciok")
    for option in ("Threads value 1", "Hash value 64", "OwnBook value false"):
        send("setoption name " + option)
    send("isready")
    wait_for("readyok")
    send("ucinewgame")
    send("position fen " + fen)
    send(f"go movetime {movetime}")
    nodes = ms = 0
    for line in p.stdout:
        n, t = re.search(r"\bnodes (\d+)", line), re.search(r"\btime (\d+)", line)
        if n and t and " pv " in line:
            nodes, ms = int(n.group(1)), int(t.group(1))
        if line.startswith("bestmove"):
            break
    send("quit")
    p.wait()
    if nodes == 0:
        raise RuntimeError(f"{engine}: no info line with nodes, time and pv")
    return nodes / max(ms, 1)  # knps


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--movetime", type=int, default=5000)
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("engines", nargs="+")
    args = parser.parse_args()

    best = {e: [] for e in args.engines}
    for fen in POSITIONS:
        got = {e: 0.0 for e in args.engines}
        for _ in range(args.reps):
            for e in args.engines:
                got[e] = max(got[e], search(e, fen, args.movetime))
        for e in args.engines:
            best[e].append(got[e])
        print(" ".join(f"{got[e]:7.0f}" for e in args.engines), " ", fen, flush=True)

    means = {e: math.exp(sum(map(math.log, v)) / len(v)) for e, v in best.items()}
    for e in args.engines:
        ratios = ", ".join(f"{means[e] / means[o]:.2f}x {o.split('/')[-1]}" for o in args.engines if o != e)
        print(f"{e}: {means[e]:.0f} knps (geometric mean); {ratios}")


if __name__ == "__main__":
    main()
