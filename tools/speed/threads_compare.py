#!/usr/bin/env python3
"""Time to a fixed depth with several thread counts, in one run.

Each search runs in a fresh process with a fresh table ("go depth D" outside
UCI mode, so that the console's statistics give the total nodes). The
searches of the thread counts alternate, position by position, for each run;
the medians over the runs are printed per position, with the speed-up of
each thread count over the first one (time of the first / time of this).

    tools/speed/threads_compare.py [--runs 3] [--depth 16] [--threads 1,2]
        [--positions FILE] ENGINE

FILE holds one FEN per line, optionally followed by ';' and a name; by
default the eight positions below.
"""
import argparse
import statistics
import subprocess
import time

POSITIONS = [
    ("Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("perft 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"),
    ("perft 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"),
    ("perft 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"),
    ("BK.02", "3r1k2/4npp1/1ppr3p/p6P/P2PP1P1/1NR5/5K2/2R5 w - - 0 1"),
    ("BK.03", "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1"),
    ("Fine 70", "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1"),
    ("queen ending", "8/6pk/8/8/8/8/5QPK/3q4 w - - 0 1"),
]


def search_to_depth(engine, setup, depth):
    """Starts ENGINE, sends the SETUP lines and "go depth DEPTH" outside UCI mode.
    Returns the process, still running, with the seconds from go to the best move
    and the nodes of the console's statistics."""
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, bufsize=1)
    for line in [*setup, "isready"]:
        p.stdin.write(line + "\n")
    p.stdin.flush()
    for line in p.stdout:
        if line.startswith("readyok"):
            break
    start = time.perf_counter()
    p.stdin.write(f"go depth {depth}\n")
    p.stdin.flush()
    elapsed = None
    nodes = 0
    for line in p.stdout:
        if line.startswith("bestmove") and elapsed is None:
            elapsed = time.perf_counter() - start
        if line.startswith("time:"):
            words = line.split()
            nodes = int(words[words.index("nodes:") + 1])
            break
    return p, elapsed, nodes


def search(engine, fen, depth, threads, hash_mb):
    """(seconds from go to the best move, nodes) of one search in a fresh process."""
    setup = [f"setoption name Threads value {threads}", f"setoption name Hash value {hash_mb}",
             "setoption name OwnBook value false", f"position fen {fen}"]
    p, elapsed, nodes = search_to_depth(engine, setup, depth)
    p.stdin.write("quit\n")
    p.stdin.flush()
    p.wait()
    return elapsed, nodes


def read_positions(name):
    positions = []
    for line in open(name):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fen, _, label = line.partition(";")
        positions.append((label.strip() or fen.strip(), fen.strip()))
    return positions


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--depth", type=int, default=16)
    parser.add_argument("--threads", default="1,2")
    parser.add_argument("--hash", type=int, default=64)
    parser.add_argument("--positions")
    parser.add_argument("engine")
    args = parser.parse_args()
    counts = [int(t) for t in args.threads.split(",")]
    positions = read_positions(args.positions) if args.positions else POSITIONS
    results = {(name, t): [] for name, _ in positions for t in counts}
    for _ in range(args.runs):
        for name, fen in positions:
            for t in counts:
                results[(name, t)].append(search(args.engine, fen, args.depth, t, args.hash))
    header = f"{'position':14}" + "".join(f"  T{t} time    nodes    " for t in counts) + "".join(
        f"  T{t} speed-up" for t in counts[1:])
    print(f"depth {args.depth}, {args.runs} runs, medians")
    print(header)
    ups = {t: [] for t in counts[1:]}
    for name, _ in positions:
        row = f"{name:14}"
        times = {}
        for t in counts:
            runs = results[(name, t)]
            times[t] = statistics.median(r[0] for r in runs)
            row += f"  {times[t]:7.2f} s {statistics.median(r[1] for r in runs):>11.0f}"
        for t in counts[1:]:
            up = times[counts[0]] / times[t]
            ups[t].append(up)
            worst = max(r[0] for r in results[(name, t)])
            row += f"  {up:5.2f} (slowest run {times[counts[0]] / worst:4.2f})"
        print(row)
    for t in counts[1:]:
        geo = 1.0
        for up in ups[t]:
            geo *= up
        geo **= 1.0 / len(ups[t])
        print(f"T{t}: median speed-up {statistics.median(ups[t]):.2f}, geometric mean {geo:.2f}")


if __name__ == "__main__":
    main()
