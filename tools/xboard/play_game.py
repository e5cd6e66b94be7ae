#!/usr/bin/env python3
"""Plays one game over the xboard protocol against Morvane behind Debian's
polyglot adapter. The other side is a UCI engine driven directly (glaurung by
default). Prints the moves, the result polyglot announces and a summary.

usage: play_game.py [config.ini] [opponent] [seconds per game]
"""
import re
import subprocess
import sys
import time

config = sys.argv[1] if len(sys.argv) > 1 else "tools/xboard/morvane.ini"
opponent_command = sys.argv[2] if len(sys.argv) > 2 else "/usr/games/glaurung"
game_seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 60
RESULT = re.compile(r"^(1-0|0-1|1/2-1/2) \{(.*)\}")
MOVE = re.compile(r"^move (\S+)")


def start(command):
    return subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)


def send(process, line, log=None):
    process.stdin.write(line + "\n")
    process.stdin.flush()
    if log is not None:
        log.append("> " + line)


def read_until(process, test, log=None, timeout=30.0):
    end = time.time() + timeout
    while time.time() < end:
        line = process.stdout.readline()
        if not line:
            raise RuntimeError("the process closed its output")
        line = line.rstrip("\n")
        if log is not None and not line.startswith(("info", "#")):
            log.append("< " + line)
        found = test(line)
        if found:
            return found
    raise RuntimeError("no answer in time")


def main():
    transcript = []
    adapter = start(["/usr/games/polyglot", config])
    opponent = start([opponent_command])
    send(opponent, "uci")
    read_until(opponent, lambda l: l == "uciok")
    send(opponent, "isready")
    read_until(opponent, lambda l: l == "readyok")

    send(adapter, "xboard", transcript)
    send(adapter, "protover 2", transcript)
    read_until(adapter, lambda l: "done=1" in l, transcript)
    send(adapter, "new", transcript)
    send(adapter, "level 0 %d:%02d 0" % (game_seconds // 60, game_seconds % 60), transcript)
    send(adapter, "post", transcript)
    send(adapter, "force", transcript)

    moves, result, reason = [], None, ""
    adapter_plays_white = False  # the opponent opens: the adapter answers usermove with go
    opponent_ms = game_seconds * 1000 // 80

    def adapter_event(line):
        if RESULT.match(line):
            return ("result",) + RESULT.match(line).groups()
        if MOVE.match(line):
            return ("move", MOVE.match(line).group(1))
        if line.startswith(("Illegal move", "Error")):
            return ("error", line)
        return None

    while result is None and len(moves) < 400:
        white_to_move = len(moves) % 2 == 0
        if white_to_move == adapter_plays_white:
            event = read_until(adapter, adapter_event, transcript, timeout=game_seconds + 10)
        else:
            send(opponent, "position startpos moves " + " ".join(moves))
            send(opponent, "go movetime %d" % opponent_ms)
            best = read_until(opponent, lambda l: l.split()[1] if l.startswith("bestmove") else None)
            if best in ("(none)", "0000"):
                break
            moves.append(best)
            send(adapter, "usermove " + best, transcript)
            if len(moves) == 1:
                send(adapter, "go", transcript)
            continue
        if event[0] == "move":
            moves.append(event[1])
        elif event[0] == "result":
            result, reason = event[1], event[2]
        else:
            result, reason = "*", event[1]
    # The opponent's last move may have ended the game: polyglot announces it too.
    if result is None:
        try:
            event = read_until(adapter, lambda l: RESULT.match(l), transcript, timeout=2)
            result, reason = event.groups()
        except RuntimeError:
            result, reason = "1/2-1/2", "adjudicated after %d plies" % len(moves)
    send(adapter, "result %s {%s}" % (result, reason), transcript)
    send(adapter, "quit", transcript)
    send(opponent, "quit")
    adapter.wait(timeout=10)
    opponent.wait(timeout=10)

    print("\n".join(transcript))
    print()
    print("moves: " + " ".join(moves))
    print("summary: %d plies, result %s {%s}, adapter exit status %d" % (len(moves), result, reason, adapter.returncode))
    return 0 if result != "*" and adapter.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
