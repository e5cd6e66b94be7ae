#!/usr/bin/env python3
"""Processor time of builds doing the same work: for a change that keeps the
bench signature, every build searches the same nodes, so the ratio of their
times is the change's speed-up.

The workload is a file of engine commands (for example positions, each with
"go nodes 400000" and "wait", then "quit"). The builds run it in turn, REPS
times; each build's figure is the mean of its fastest third (user plus system
time), which is far steadier than a single run on a shared machine.

    tools/speed/fixed_work.py WORKLOAD REPS BUILD...
"""
import os
import sys


def run(build, commands):
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.dup2(read_end, 0)
        os.close(write_end)
        os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
        os.execv(build, [build])
    os.close(read_end)
    os.write(write_end, commands)
    os.close(write_end)
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{build} failed with status {status}")
    return usage.ru_utime + usage.ru_stime


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    commands = open(sys.argv[1], "rb").read()
    reps = int(sys.argv[2])
    builds = sys.argv[3:]
    times = {b: [] for b in builds}
    for _ in range(reps):
        for b in builds:
            times[b].append(run(b, commands))
    reference = None
    for b in builds:
        fastest = sorted(times[b])[: max(1, reps // 3)]
        mean = sum(fastest) / len(fastest)
        reference = reference or mean
        print(f"{b}: {mean:.3f} s (fastest {min(times[b]):.3f} s), {mean / reference:.3f} of the first build")


if __name__ == "__main__":
    main()
