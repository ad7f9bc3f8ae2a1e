#!/usr/bin/python3
"""Measures the release build of Tovrin on the virtual desktop and prints each figure beside its goal.

Run through tools/bench, which starts the desktop. It asserts nothing: a figure that misses its goal is
marked, and the run still ends well. The speech engine is a fixture that answers at once, so what is
measured is Tovrin's own share.
"""
import argparse
import collections
import ctypes
import datetime
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build")
PROGRAM = os.path.join(BUILD, "bin", "Tovrin")
TARGET = os.path.join(BUILD, "tests", "bin", "gtk_target")
HASHER = os.path.join(BUILD, "tools", "bench", "bench_hash")
FIXTURES = os.path.dirname(os.path.abspath(__file__))
SPEECH = "/usr/share/pocketsphinx/test/data/goforward.raw"
TEXT = "The quick brown fox jumps over the lazy dog."
RIGHT_ALT = 108
TICKS = os.sysconf("SC_CLK_TCK")


def note(*words):
    print("bench:", *words, file=sys.stderr, flush=True)


class Keyboard:
    """Key events through XTest, timed as they leave for the X server."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("bench: no X display")

    def key(self, code, down):
        self.xtest.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)
        return time.time()


class Lines:
    """A child's output lines, each with the time it arrived."""

    def __init__(self, stream, parse=lambda line: line):
        self.items = []
        self.changed = threading.Condition()
        self.parse = parse
        threading.Thread(target=self.read, args=(stream,), daemon=True).start()

    def read(self, stream):
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            arrived = time.time()
            with self.changed:
                self.items.append((arrived, self.parse(line)))
                self.changed.notify_all()

    def wait(self, found, since=0, limit=10.0):
        """The first item from index `since` on for which `found` holds, or None after `limit` seconds."""
        deadline = time.time() + limit
        with self.changed:
            while True:
                for index in range(since, len(self.items)):
                    if found(self.items[index][1]):
                        return index, self.items[index]
                rest = deadline - time.time()
                if rest <= 0:
                    return None
                self.changed.wait(rest)


LOG_LINE = re.compile(r"\[brisko\] (\d\d):(\d\d):(\d\d)\.(\d\d\d) (.*)")


def parse_log(line):
    """(time of day as a time stamp of today, message), or (None, line) for other output."""
    match = LOG_LINE.search(line)
    if not match:
        return (None, line)
    hours, minutes, seconds, milliseconds = (int(part) for part in match.groups()[:4])
    today = datetime.datetime.now().replace(hour=hours, minute=minutes, second=seconds,
                                            microsecond=milliseconds * 1000)
    return (today.timestamp(), match.group(5))


class Target:
    """The gtk test program's window, with its multi-line field focused."""

    def __init__(self):
        self.process = subprocess.Popen([TARGET], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.lines = Lines(self.process.stdout, json.loads)
        self.commands = 0
        shown = self.lines.wait(lambda state: "window" in state)
        if not shown:
            raise SystemExit("bench: the target program showed no window")
        self.window = str(shown[1][1]["window"])
        for _ in range(100):
            subprocess.run(["xdotool", "windowactivate", self.window], capture_output=True, check=False)
            if self.lines.wait(lambda state: state.get("active"), limit=0.2):
                break

    def clear(self):
        self.commands += 1
        self.process.stdin.write(b'{"before":"","selected":"","after":""}\n')
        self.process.stdin.flush()
        done = self.commands
        return self.lines.wait(lambda state: state.get("commandsDone") == done)[0] + 1

    def end(self):
        self.process.kill()
        self.process.wait()


def proc(pid, name):
    with open(f"/proc/{pid}/{name}", encoding="utf-8") as file:
        return file.read()


def rss_mb(pid):
    kilobytes = int(re.search(r"VmRSS:\s+(\d+)", proc(pid, "status")).group(1))
    return kilobytes / 1024


def cpu_seconds(pid):
    fields = proc(pid, "stat").rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def descendants(pid):
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                parents[int(entry)] = int(proc(entry, "stat").rsplit(")", 1)[1].split()[1])
            except OSError:
                pass
    found, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        children = [child for child, of in parents.items() if of == parent]
        found += children
        frontier += children
    return sorted(found)


def lasting_descendants(pid):
    """Less the watchdog's passing `sleep`."""
    return [child for child in descendants(pid) if not command_of(child).startswith("sleep ")]


def command_of(pid):
    try:
        return proc(pid, "cmdline").replace("\0", " ").strip()[:80]
    except OSError:
        return "?"


def descriptors(pid):
    """What each open descriptor refers to, by kind: "socket", "pipe" or a path."""
    found = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            found.append(re.sub(r":\[\d+\]$", "", os.readlink(f"/proc/{pid}/fd/{fd}")))
        except OSError:
            pass
    return sorted(found)


def temporary_files():
    folder = os.path.join(os.environ["XDG_RUNTIME_DIR"], "app.brisko.brisko")
    found = []
    for base, folders, files in os.walk(folder):
        found += [os.path.join(base, name) for name in folders + files]
    return sorted(found)


class Bench:
    def __init__(self, options):
        self.options = options
        self.keys = Keyboard()
        self.results = {}
        self.stages = {}
        self.home = os.environ["HOME"]
        self.engine = os.path.join(self.home, "engine")
        os.makedirs(self.engine)
        for program in ("whisper-server", "whisper-cli"):
            shutil.copy(os.path.join(FIXTURES, program), self.engine)
        self.requests = os.path.join(self.engine, "requests.log")
        data = os.path.join(os.environ["XDG_DATA_HOME"], "app.brisko.brisko")
        os.makedirs(data, mode=0o700)
        model = os.path.join(self.engine, "ggml-fixture.bin")
        with open(model, "wb") as file:
            file.write(b"lmgg" + bytes(60))
        settings = {
            "engine": {"stt": "whisper", "whisperModelPath": model,
                       "whisperExecutable": os.path.join(self.engine, "whisper-cli"), "refine": "noop"},
            "holdKeyCode": 61, "language": "en", "aiConsent": "declined", "hotkeyTested": True,
            "onboardingDone": True, "soundEffects": True, "appLanguage": "en", "launchAtLogin": False,
        }
        with open(os.path.join(data, "settings.json"), "w", encoding="utf-8") as file:
            json.dump(settings, file)
        self.feed = None
        self.program = None
        self.log = None

    # The microphone hears speech all the time; Tovrin opens it only while it records.
    def start_feed(self):
        speech = os.path.join(self.home, "speech.raw")
        with open(SPEECH, "rb") as source:
            clip = source.read()
        with open(speech, "wb") as file:
            file.write(clip * 60)
        sink = os.environ["TOVRIN_MICROPHONE_SINK"]
        self.feed = subprocess.Popen(
            ["sh", "-c", 'while :; do paplay --raw --format=s16le --rate=16000 --channels=1 '
             f'--device={sink} "$0"; done', speech], stderr=subprocess.DEVNULL)

    def start_program(self):
        started = time.time()
        self.program = subprocess.Popen([PROGRAM], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.log = Lines(self.program.stdout, parse_log)
        return started

    def logged(self, text, since, limit=15.0):
        found = self.log.wait(lambda item: item[0] is not None and text in item[1], since, limit)
        return (found[0], found[1][1][0]) if found else None

    def record(self, name, values):
        self.results.setdefault(name, []).extend(values)

    def measure_start(self):
        started = self.start_program()
        # Presses every 50 ms until one of them starts a recording.
        deadline = started + 20
        while time.time() < deadline:
            self.keys.key(RIGHT_ALT, True)
            time.sleep(0.01)
            self.keys.key(RIGHT_ALT, False)
            found = self.logged("녹음 시작", 0, limit=0.04)
            if found:
                self.record("start", [(found[1] - started) * 1000])
                break
        else:
            note("no press started a recording within 20 s of the start")
        self.logged("받아쓰기 서버", 0, limit=15)
        time.sleep(2)

    def measure_idle(self):
        pid = self.program.pid
        self.record("rss idle", [rss_mb(pid)])
        before, at = cpu_seconds(pid), time.time()
        time.sleep(self.options.idle_seconds)
        used = cpu_seconds(pid) - before
        self.record("cpu idle", [100 * used / (time.time() - at)])

    def dictate(self, target, hold):
        """One dictation of `hold` seconds; its figures, or None when the text did not land."""
        first_report = target.clear()
        mark = len(self.log.items)
        down = self.keys.key(RIGHT_ALT, True)
        time.sleep(hold)
        up = self.keys.key(RIGHT_ALT, False)
        landed = target.lines.wait(lambda state: TEXT in state.get("text", ""), first_report,
                                   limit=10 + hold / 10)
        started = self.logged("녹음 시작", mark, limit=1)
        done = self.logged("합계", mark, limit=5)
        if not landed or not started or not done:
            note(f"a dictation of {hold} s failed: landed {bool(landed)}, started {bool(started)}, "
                 f"finished {bool(done)}")
            if self.options.verbose:
                for _, (_, line) in self.log.items[mark:]:
                    note("  ", line)
                note("   target:", target.lines.items[-1][1])
            return None
        total = self.log.items[done[0]][1][1]
        for stage, milliseconds in re.findall(r"(\w+) (\d+)ms", total.split("—", 1)[-1]):
            if stage != "record":
                self.stages.setdefault(stage, []).append(int(milliseconds))
        with open(self.requests, encoding="utf-8") as file:
            request = file.read().split("\n")[-2].split()
        heard = float(request[1])
        self.stages.setdefault("upload", []).append(float(request[2]))
        # The clipboard is restored a second after the paste; the next dictation comes after that.
        time.sleep(1.1)
        return {"capture": (started[1] - down) * 1000, "short": (up - down - heard) * 1000,
                "text": (landed[1][0] - up) * 1000}

    def measure_dictations(self, target):
        pid = self.program.pid
        count, warm = self.options.dictations, min(20, self.options.dictations)
        figures = []
        for index in range(count):
            if index == warm:
                time.sleep(1.5)
                at_warm = (rss_mb(pid), descriptors(pid), lasting_descendants(pid), temporary_files())
            result = self.dictate(target, self.options.hold)
            if result:
                figures.append(result)
        time.sleep(1.5)
        after = (rss_mb(pid), descriptors(pid), lasting_descendants(pid), temporary_files())
        self.record("capture", [figure["capture"] for figure in figures])
        self.record("short", [figure["short"] for figure in figures])
        self.record("text short", [figure["text"] for figure in figures])
        self.record("failed", [count - len(figures)])
        if count > warm:
            self.record("growth", [after[0] - at_warm[0]])
            extra = lambda index: sorted((collections.Counter(after[index]) -
                                          collections.Counter(at_warm[index])).elements())
            self.growth = {"descriptors": (at_warm[1], after[1], extra(1)),
                           "children": (at_warm[2], after[2], [command_of(child) for child in extra(2)]),
                           "temporary files": (at_warm[3], after[3], extra(3))}

    def measure_long(self, target, seconds, count, name):
        for _ in range(count):
            result = self.dictate(target, seconds)
            if result:
                self.record(name, [result["text"]])
                self.record("capture", [result["capture"]])
                self.record("short", [result["short"]])

    def measure_window(self):
        # A second start shows the first one's window and ends.
        subprocess.run([PROGRAM], capture_output=True, timeout=20, check=False)
        time.sleep(3)
        self.record("rss window", [rss_mb(self.program.pid)])

    def measure_hash(self):
        if not os.path.exists(HASHER):
            return
        sample = os.path.join(self.home, "model-sample.bin")
        with open(sample, "wb") as file:
            block = os.urandom(1 << 20)
            for _ in range(self.options.hash_megabytes):
                file.write(block)
        ratios = []
        for _ in range(3):
            at = time.time()
            ours = subprocess.run([HASHER, sample], capture_output=True, text=True, check=True).stdout.split()
            our_time = time.time() - at
            at = time.time()
            theirs = subprocess.run(["openssl", "dgst", "-sha256", "-r", sample], capture_output=True,
                                    text=True, check=True).stdout.split()
            their_time = time.time() - at
            if ours[0] != theirs[0]:
                note("the digests differ:", ours[0], theirs[0])
            ratios.append(our_time / their_time)
        self.record("hash", ratios)
        os.remove(sample)

    def run(self):
        self.start_feed()
        try:
            self.measure_start()
            self.measure_idle()
            target = Target()
            self.measure_dictations(target)
            self.measure_long(target, 10, self.options.ten, "text 10")
            self.measure_long(target, 120, self.options.long, "text 120")
            target.end()
            self.measure_window()
            self.measure_hash()
        finally:
            if self.program:
                self.program.terminate()
                self.program.wait(10)
            self.feed.kill()
        self.print_table()

    def print_table(self):
        not_yet = "the benchmark does not visit the pages yet; the page tests print their times"
        rows = [
            ("key-down to capture running", "capture", 50, "ms"),
            ("recording shorter than the key was held by", "short", 50, "ms"),
            (f"key-up to text in another program's field, {self.options.hold:g} s of speech", "text short",
             50, "ms"),
            ("key-up to text in another program's field, 10 s of speech", "text 10", 50, "ms"),
            ("key-up to text in another program's field, 120 s of speech", "text 120", 150, "ms"),
            ("start to hold key working", "start", 300, "ms"),
            ("memory (RSS) idle, window never shown", "rss idle", 70, "MB"),
            ("memory (RSS) after showing the window", "rss window", 120, "MB"),
            (f"growth over {self.options.dictations} dictations, after the first 20", "growth", 5, "MB"),
            ("CPU of Tovrin idle with the window hidden", "cpu idle", 0.1, "%"),
            ("model verification against openssl dgst -sha256", "hash", 1.2, "times"),
        ]
        print(f"\n{'figure':<66} {'median':>9} {'worst':>9} {'goal':>9}  n")
        for label, key, goal, unit in rows:
            values = self.results.get(key, [])
            if not values:
                print(f"{label:<66} {'not measured':>19} {goal:>7g} {unit}")
                continue
            median, worst = statistics.median(values), max(values)
            mark = "" if worst <= goal else "  MISSED" if median > goal else "  worst missed"
            print(f"{label:<66} {median:>9.2f} {worst:>9.2f} {goal:>7g} {unit}  {len(values)}{mark}")
        for label in ("memory (RSS) after visiting every page", "history page with 500 entries",
                      "any other page"):
            print(f"{label:<66} {'not measured':>19}  ({not_yet})")
        print("\nstages as Tovrin logs them, median and worst in ms: " +
              ", ".join(f"{stage} {statistics.median(times):g}/{max(times):g}"
                        for stage, times in self.stages.items()))
        failed = self.results.get("failed", [0])[0]
        print(f"\ndictations whose text did not land: {failed}")
        for name, (before, after, extra) in getattr(self, "growth", {}).items():
            print(f"{name} after the first 20: {len(before)}, at the end: {len(after)}" +
                  (f"; new: {extra}" if extra else ""))
        if getattr(self, "growth", None):
            print("temporary files at the end:", ", ".join(os.path.basename(path) for path in
                                                           self.growth["temporary files"][1]) or "none")
        print("\nkey-down and key-up are timed as they leave for the X server; capture running is the "
              "log line after the recorder started;\nthe recording's length is what reached the speech "
              "server; start counts from exec until a press every 50 ms starts a recording.")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dictations", type=int, default=200, help="short dictations (default 200)")
    parser.add_argument("--hold", type=float, default=1.0, help="seconds of each short one (default 1)")
    parser.add_argument("--ten", type=int, default=5, help="dictations of 10 s (default 5)")
    parser.add_argument("--long", type=int, default=3, help="dictations of 120 s (default 3)")
    parser.add_argument("--idle-seconds", type=float, default=30, help="for the idle CPU (default 30)")
    parser.add_argument("--verbose", action="store_true", help="print the log of a failed dictation")
    parser.add_argument("--hash-megabytes", type=int, default=1549, help="size of the hashed file")
    Bench(parser.parse_args()).run()


if __name__ == "__main__":
    main()
