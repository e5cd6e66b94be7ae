#!/usr/bin/env python3
"""Move-path counting speed against Debian's stockfish, in one run.

Times whole processes (start-up included, for both): stockfish "go perft D"
against Morvane's "perft D", on the start position to depth 6 and Kiwipete to
depth 5, alternating, and prints the minimum and the median of the runs.

    tools/speed/perft_compare.py [--runs 5] [--stockfish /usr/games/stockfish] MORVANE...
"""
import argparse
import statistics
import subprocess
import time

KIWIPETE = "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"
CASES = [("start position", "startpos", 6), ("Kiwipete", KIWIPETE, 5)]


def timed(program, commands):
    start = time.perf_counter()
    subprocess.run([program], input=commands.encode(), stdout=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - start) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    for name, position, depth in CASES:
        times = {p: [] for p in [args.stockfish] + args.builds}
        for _ in range(args.runs):
            times[args.stockfish].append(timed(args.stockfish, f"position {position}\ngo perft {depth}\nquit\n"))
            for b in args.builds:
                times[b].append(timed(b, f"position {position}\nperft {depth}\nquit\n"))
        reference = min(times[args.stockfish])
        print(f"{name}, depth {depth}:")
        for p, t in times.items():
            print(f"  {p}: min {min(t):.0f} ms, median {statistics.median(t):.0f} ms, "
                  f"{min(t) / reference:.2f} of stockfish's time")


if __name__ == "__main__":
    main()
