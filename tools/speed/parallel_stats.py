#!/usr/bin/env python3
"""Where the threads' work goes in the parallel search, from the diagnostic
build's counters.

Build it beside the release build:

    cmake -S . -B build/parallel-stats -DCMAKE_BUILD_TYPE=Release -DMORVANE_PARALLEL_STATS=ON \\
        -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF && cmake --build build/parallel-stats --target morvane

then, for each position, this searches to a fixed depth in a fresh process
(Threads 2 by default, outside UCI mode) and prints the console command
"parallel" after it: each thread's nodes, the split points it owned and how
many were refuted, the moves it searched at split points (its own and, as a
helper, others'), the nodes of the moves cut short by a refutation or a stop,
how often its moves raised a PV split point's alpha or refuted a split
point, and its time idle, waiting as an owner, working and waiting for locks.
Below the table: the table stores made by a thread whose stop was raised
(results of a search that was cut short), and the matching table entries
read against those another thread wrote while they were being read.
With --variants it also searches with the helpers kept out of the hash
table ("stores off") and out of the history table ("history off"), and
with split points made but no helper booked ("owner alone": the tree should
then be the single thread's, a check that a split point's share searches as
the node's own loop does), and prints the time and nodes of each variant.

    tools/speed/parallel_stats.py [--depth 16] [--threads 2] [--variants] ENGINE
"""
import argparse

import threads_compare

VARIANTS = {"normal": [], "stores off": ["parallel stores off"], "history off": ["parallel history off"],
            "owner alone": ["parallel helpers off"]}


def run(engine, fen, depth, threads, extra):
    setup = [f"setoption name Threads value {threads}", "setoption name OwnBook value false",
             f"position fen {fen}", *extra]
    p, elapsed, nodes = threads_compare.search_to_depth(engine, setup, depth)
    p.stdin.write("parallel\nquit\n")
    p.stdin.flush()
    table = [line.rstrip() for line in p.stdout if line.strip() and not line.startswith("phash")]
    p.wait()
    return elapsed, nodes, table


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--depth", type=int, default=16)
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--variants", action="store_true")
    parser.add_argument("--positions")
    parser.add_argument("engine")
    args = parser.parse_args()
    positions = threads_compare.read_positions(args.positions) if args.positions else threads_compare.POSITIONS
    for name, fen in positions:
        elapsed, nodes, table = run(args.engine, fen, args.depth, args.threads, [])
        print(f"== {name}: depth {args.depth}, {args.threads} threads, {elapsed:.2f} s, {nodes} nodes")
        print("\n".join(table))
        if args.variants:
            for label, extra in VARIANTS.items():
                if not extra:
                    continue
                e, n, _ = run(args.engine, fen, args.depth, args.threads, extra)
                print(f"   {label}: {e:.2f} s, {n} nodes")


if __name__ == "__main__":
    main()
