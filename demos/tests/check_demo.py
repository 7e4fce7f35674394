#!/usr/bin/env python3
"""Run one OS demo and check what it prints.

usage: check_demo.py [--own-system] PROGRAM EXPECT_FILE

The expectation file holds one directive per line ('#' starts a comment):

  signal INT|TERM|none  how the run ends: the signal is sent once every
                        line below has been seen; none: the demo ends itself
  timeout SECONDS       limit for the whole run (default 30)
  status N              exit status the demo must end with (default 0)
  line TEXT             some output line contains TEXT (in any order)
  count N TEXT          at least N output lines contain TEXT
  order TEXT            a line containing TEXT follows the line matched by
                        the previous order directive
  absent TEXT           no output line contains TEXT (of the output before
                        the signal: while the application ends, its tasks
                        may report objects that the clean-up removed)

Output lines are split at carriage returns and new lines; TEXT is
compared without its surrounding blanks.  After the run, no shared memory
object of the demo's system may be left in /dev/shm.  With --own-system
(a build with test hooks) the demo runs in a system of its own, named by
the environment variable OSTREL_DEMO_SYSTEM; otherwise in the layer's
default system.
"""
import os
import selectors
import signal
import subprocess
import sys
import tempfile
import time

SHM_DIR = "/dev/shm"
DEFAULT_SYSTEM = "System_Conf_Struct"


def parse(path):
    want = {"signal": "INT", "timeout": 30.0, "status": 0,
            "line": [], "count": [], "order": [], "absent": []}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            key, _, rest = text.strip().partition(" ")
            rest = rest.strip()
            if key == "signal":
                want["signal"] = rest
            elif key == "timeout":
                want["timeout"] = float(rest)
            elif key == "status":
                want["status"] = int(rest)
            elif key == "count":
                n, _, what = rest.partition(" ")
                want["count"].append((int(n), what.strip()))
            elif key in ("line", "order", "absent"):
                want[key].append(rest)
            else:
                sys.exit(f"{path}:{number}: unknown directive '{key}'")
    return want


def shm_objects(prefix):
    try:
        return {n for n in os.listdir(SHM_DIR) if n.startswith(prefix)}
    except FileNotFoundError:
        return set()


def split_lines(text):
    return text.replace("\r", "\n").split("\n")


def missing(want, lines):
    """What the output does not show yet."""
    out = [f"line: {t}" for t in want["line"] if not any(t in l for l in lines)]
    for n, t in want["count"]:
        seen = sum(1 for l in lines if t in l)
        if seen < n:
            out.append(f"count {n} (seen {seen}): {t}")
    at = 0
    for t in want["order"]:
        while at < len(lines) and t not in lines[at]:
            at += 1
        if at == len(lines):
            out.append(f"order: {t}")
            break
        at += 1
    return out


def main():
    args = sys.argv[1:]
    own_system = bool(args) and args[0] == "--own-system"
    if own_system:
        args = args[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    program, expect = args
    want = parse(expect)
    env = dict(os.environ)
    prefix = DEFAULT_SYSTEM
    if own_system:
        prefix = f"demo_{os.getpid()}_{os.path.basename(program)}"
        env["OSTREL_DEMO_SYSTEM"] = prefix
    before = shm_objects(prefix)
    deadline = time.monotonic() + want["timeout"]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        proc = subprocess.Popen([program], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        sel = selectors.DefaultSelector()
        sel.register(proc.stdout, selectors.EVENT_READ)
        data = b""
        sent = False
        sent_at = None
        ended_early = False
        while True:
            now = time.monotonic()
            if now > deadline:
                failures.append("timed out")
                proc.kill()
                break
            for _key, _ in sel.select(timeout=min(0.1, deadline - now)):
                chunk = os.read(proc.stdout.fileno(), 65536)
                if not chunk:
                    sel.unregister(proc.stdout)
                    break
                data += chunk
            if proc.poll() is not None and not sel.get_map():
                ended_early = not sent and want["signal"] != "none"
                break
            if not sent and want["signal"] != "none":
                lines = [l.strip() for l in split_lines(data.decode("utf-8", "replace"))]
                if not missing(want, lines):
                    proc.send_signal(getattr(signal, "SIG" + want["signal"]))
                    sent = True
                    sent_at = len(data)
                    deadline = min(deadline, time.monotonic() + 15)
        try:
            rest, _ = proc.communicate(timeout=5)
            data += rest or b""
        except subprocess.TimeoutExpired:
            proc.kill()
            failures.append("did not end")
            rest, _ = proc.communicate()
            data += rest or b""
    text = data.decode("utf-8", "replace")
    lines = [l.strip() for l in split_lines(text)]
    if ended_early:
        failures.append("ended before the signal was sent")
    if proc.returncode != want["status"]:
        failures.append(f"exit status {proc.returncode}, expected {want['status']}")
    failures += [f"missing {m}" for m in missing(want, lines)]
    before_end = [l.strip() for l in split_lines(data[:sent_at].decode("utf-8", "replace"))]
    failures += [f"unexpected line: {l}" for t in want["absent"] for l in before_end if t in l]
    left = shm_objects(prefix) - before
    if left:
        failures.append("shared memory left behind: " + ", ".join(sorted(left)))
        for name in left:
            try:
                os.unlink(os.path.join(SHM_DIR, name))
            except OSError:
                pass
    if failures:
        print(text)
        print("----")
        for f in failures:
            print("FAIL:", f)
        return 1
    print(f"{os.path.basename(program)}: {len(lines)} lines checked, ended with status "
          f"{proc.returncode}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
