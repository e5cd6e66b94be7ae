#!/usr/bin/env python3
"""Start-up and shut-down times of UCI engines, in one run.

Each run starts the engine, sends "uci" and waits for "uciok", then
"isready" and waits for "readyok" (what a GUI waits for before the first
"go"), then sends "quit" and waits for the process to end (shut-down). The
runs of the engines alternate; the medians and minima are printed.

    tools/speed/startup.py [--runs 40] ENGINE...
"""
import argparse
import statistics
import subprocess
import time


def one_run(engine):
    start = time.perf_counter()
    p = subprocess.Popen(engine.split(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    p.stdin.write(b"uci\n")
    p.stdin.flush()
    for line in p.stdout:
        if line.startswith(b"uciok"):
            break
    uciok = time.perf_counter()
    p.stdin.write(b"isready\n")
    p.stdin.flush()
    for line in p.stdout:
        if line.startswith(b"readyok"):
            break
    ready = time.perf_counter()
    p.stdin.write(b"quit\n")
    p.stdin.flush()
    p.wait()
    return (uciok - start) * 1000, (ready - start) * 1000, (time.perf_counter() - ready) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("engines", nargs="+")
    args = parser.parse_args()
    times = {e: [] for e in args.engines}
    for _ in range(args.runs):
        for e in args.engines:
            times[e].append(one_run(e))
    for e, runs in times.items():
        up = [u for u, _, _ in runs]
        ready = [r for _, r, _ in runs]
        down = [d for _, _, d in runs]
        print(f"{e}: to uciok median {statistics.median(up):.1f} ms (min {min(up):.1f}); "
              f"to readyok median {statistics.median(ready):.1f} ms (min {min(ready):.1f}); "
              f"quit to exit median {statistics.median(down):.1f} ms")


if __name__ == "__main__":
    main()
