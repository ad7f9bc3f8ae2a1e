#!/usr/bin/python3
"""Measures the release build of Tovrin on the virtual desktop and prints each figure beside its goal.

Run through tools/bench, which starts the desktop. It asserts nothing: a figure that misses its goal is
marked, and the run still ends well. The speech engine is a fixture that answers at once, so what is
measured is Tovrin's own share. The data folder starts with settings and a history of 500 dictations.

The pages are timed from outside, as a user sees them, with nothing in the product for it: the window is
opened by starting the program a second time, the rail's items are found on the accessibility bus, and
each is clicked in turn through XTest. The X server's DAMAGE extension tells each time the window is drawn
into; at each such frame the page area right of the rail is read back and compared, tile by tile, with
the area before the click, and the first frame that differs in three tiles or more is the page's first
frame. Before each click the area is left to come to rest, and tiles that never rest (a caret) are left
out. Between two pages other than Dictation the new page fades in over 150 ms and is drawn at first with
no opacity, so its first frame that differs is the fade's second, one tick after the page was built. The
memory after visiting every page is read once every rail page has been clicked --page-rounds times. Then
the history page is scrolled from top to bottom with the wheel, one notch as soon as the last one was
drawn, and each notch is timed to the frame that shows it.
"""
import argparse
import collections
import ctypes
import datetime
import itertools
import json
import os
import random
import re
import select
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
# The rail, top to bottom, as the English catalogue names it.
RAIL = ("Dictation", "Polish", "Dictionary", "History", "Account", "About")
HISTORY_ENTRIES = 500
TICKS = os.sysconf("SC_CLK_TCK")


def note(*words):
    print("bench:", *words, file=sys.stderr, flush=True)


class Input:
    """Key and pointer events through XTest, timed as they leave for the X server."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                    ctypes.c_ulong]
        self.xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("bench: no X display")

    def key(self, code, down):
        self.xtest.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)
        return time.time()

    def point(self, x, y):
        self.xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)

    def wheel(self, down=True):
        """One notch of the wheel where the pointer is; the time it left."""
        button = 5 if down else 4
        self.xtest.XTestFakeButtonEvent(self.display, button, 1, 0)
        self.xtest.XTestFakeButtonEvent(self.display, button, 0, 0)
        self.x11.XSync(self.display, 0)
        return time.time()

    def click(self):
        """A left click where the pointer is; the time of the release, on which a button acts."""
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.x11.XSync(self.display, 0)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)
        return time.time()


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A window that goes away while it is read gives an X error, which would otherwise end the benchmark.
IGNORE_X_ERRORS = X_ERROR_HANDLER(lambda display, error: 0)


class Screen:
    """What the X server shows of one window: a note each time anything is drawn into it, and its pixels.

    Nothing composites on the virtual desktop, so what a program has drawn into its window is what the user
    sees, at the moment the X server has drawn it.
    """

    TILE = 32

    def __init__(self, window):
        self.x11 = ctypes.CDLL("libX11.so.6")
        damage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        for name in ("XFlush", "XPending", "XConnectionNumber"):
            getattr(self.x11, name).argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XSetErrorHandler(IGNORE_X_ERRORS)
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        self.damage_calls = damage
        self.display = self.x11.XOpenDisplay(None)
        events, errors = ctypes.c_int(), ctypes.c_int()
        if not self.display or not damage.XDamageQueryExtension(self.display, events, errors):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damaged = events.value  # XDamageNotify is the extension's first event
        self.window = window
        # One event each time the window goes from untouched to drawn into; subtracting rearms it.
        self.damage = damage.XDamageCreate(self.display, window, 3)  # XDamageReportNonEmpty
        self.x11.XFlush(self.display)
        self.socket = self.x11.XConnectionNumber(self.display)
        self.event = ctypes.create_string_buffer(192)

    def drawn(self, limit):
        """When the window was last drawn into, waiting up to `limit` seconds for it; or None.

        The time is taken as the note leaves the X server's socket, so it is never earlier than the drawing.
        """
        deadline = time.time() + limit
        while True:
            at = None
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, self.event)
                if int.from_bytes(self.event.raw[:4], sys.byteorder) == self.damaged:
                    at = time.time()
            if at:
                self.damage_calls.XDamageSubtract(self.display, self.damage, 0, 0)
                self.x11.XFlush(self.display)
                return at
            rest = deadline - time.time()
            if rest <= 0:
                return None
            select.select([self.socket], [], [], rest)

    def geometry(self):
        """The window's place on the screen and its size: x, y, width, height."""
        root, x, y, width, height, ignored = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(),
                                              ctypes.c_uint(), ctypes.c_uint())
        self.x11.XGetGeometry(ctypes.c_void_p(self.display), ctypes.c_ulong(self.window), ctypes.byref(root),
                              ctypes.byref(x), ctypes.byref(y), ctypes.byref(width), ctypes.byref(height),
                              ctypes.byref(ignored), ctypes.byref(ignored))
        child = ctypes.c_ulong()
        self.x11.XTranslateCoordinates(ctypes.c_void_p(self.display), ctypes.c_ulong(self.window), root, 0, 0,
                                       ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value, width.value, height.value

    def pixels(self, area):
        """The rows of pixels of `area` (x, y, width, height) of the window, or None."""
        x, y, width, height = area
        image = self.x11.XGetImage(self.display, self.window, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        stride = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, stride * height)
        self.x11.XFree(image.contents.data)
        self.x11.XFree(image)
        width_bytes = width * image_bytes_per_pixel(stride, width)
        return [data[row * stride:row * stride + width_bytes] for row in range(height)]

    @classmethod
    def changed(cls, before, after):
        """The tiles (row, column), TILE pixels square, in which two frames of one area differ."""
        tiles = set()
        for row, (old, new) in enumerate(zip(before, after)):
            if old == new:
                continue
            step = cls.TILE * 4
            for column in range(0, len(new), step):
                if old[column:column + step] != new[column:column + step]:
                    tiles.add((row // cls.TILE, column // step))
        return tiles

    def close(self):
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay(self.display)


def image_bytes_per_pixel(stride, width):
    return 4 if stride >= width * 4 else max(1, stride // max(width, 1))


def rail_items(pid):
    """Each rail item's centre on the screen, the rail items' right edge and the item chosen, found as a screen
    reader finds them."""
    import gi  # pylint: disable=import-outside-toplevel
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib  # pylint: disable=import-outside-toplevel
    desktop = Atspi.get_desktop(0)
    application = None
    for index in range(desktop.get_child_count()):
        child = desktop.get_child_at_index(index)
        if child is not None and child.get_process_id() == pid:
            application = child
            break
    if application is None:
        raise RuntimeError("Tovrin is not on the accessibility bus")
    found, current = {}, None
    frontier = [application]
    while frontier:
        node = frontier.pop()
        try:
            name, count = node.get_name(), node.get_child_count()
            if name in RAIL and node.get_role() in (Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON,
                                                    Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON):
                box = node.get_extents(Atspi.CoordType.SCREEN)
                if box.width > 0 and (name not in found or box.x < found[name][0]):
                    found[name] = (box.x, box.y, box.width, box.height)
                    if node.get_state_set().contains(Atspi.StateType.CHECKED):
                        current = name
            frontier += [node.get_child_at_index(index) for index in range(count)]
        except GLib.Error:
            continue
    missing = [name for name in RAIL if name not in found]
    if missing:
        raise RuntimeError(f"the rail has no item {', '.join(missing)}")
    return ({name: (x + width // 2, y + height // 2) for name, (x, y, width, height) in found.items()},
            max(x + width for x, _, width, _ in found.values()), current)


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


def write_history(path):
    """Five hundred long past dictations over the last fortnight, newest first, as a long-used program finds
    them: two sentences and more, now and then a whole paragraph."""
    draw = random.Random(500)
    words = ("the meeting moved to Thursday so please send the notes before noon and keep the draft short "
             "we shipped the release yesterday and the numbers look better than last week").split()
    applications = ("Mail", "Slack", "Terminal", "Notes", "Firefox", "Code", None)
    now = datetime.datetime.now(datetime.timezone.utc)
    items = []
    for index in range(HISTORY_ENTRIES):
        ended = now - datetime.timedelta(minutes=5 + 37 * index)
        sentences = draw.choice((2, 2, 3, 3, 4, 6, 12))
        raw = " ".join(" ".join(draw.choices(words, k=draw.randint(5, 18))) + "." for _ in range(sentences))
        item = {"t": ended.strftime("%Y-%m-%dT%H:%M:%S.") + f"{ended.microsecond // 1000:03d}Z",
                "raw": raw, "out": raw[0].upper() + raw[1:], "ms": draw.randint(900, 40000)}
        application = draw.choice(applications)
        if application:
            item["app"] = application
        if index % 23 == 5:
            item["err"] = "timeout"
        items.append(item)
    with open(path, "w", encoding="utf-8") as file:
        json.dump({"keepDays": 30, "items": items}, file)


def history_count(path):
    try:
        with open(path, encoding="utf-8") as file:
            return len(json.load(file).get("items", []))
    except (OSError, ValueError):
        return None


class Bench:
    def __init__(self, options):
        self.options = options
        self.input = Input()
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
        self.history = os.path.join(data, "history.json")
        write_history(self.history)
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
            self.input.key(RIGHT_ALT, True)
            time.sleep(0.01)
            self.input.key(RIGHT_ALT, False)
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
        down = self.input.key(RIGHT_ALT, True)
        time.sleep(hold)
        up = self.input.key(RIGHT_ALT, False)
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

    def main_window(self):
        """The program's largest window on screen."""
        listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid)],
                                capture_output=True, text=True, check=False).stdout.split()
        sizes = []
        for window in listed:
            shape = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                                   text=True, check=False).stdout
            values = dict(line.split("=", 1) for line in shape.split() if "=" in line)
            sizes.append((int(values.get("WIDTH", 0)) * int(values.get("HEIGHT", 0)), int(window)))
        if not sizes:
            raise RuntimeError("Tovrin shows no window")
        return max(sizes)[1]

    @staticmethod
    def settle(screen, area, limit=3.0, quiet=0.6):
        """The area's pixels once it has stayed still for `quiet` seconds, and the tiles that never did."""
        started = time.time()
        last, still_since, changes = screen.pixels(area), started, []
        while time.time() - started < limit:
            at = screen.drawn(0.1)
            frame = screen.pixels(area) if at else None
            tiles = Screen.changed(last, frame) if frame else set()
            if tiles:
                changes.append((at, tiles))
                last, still_since = frame, time.time()
            elif time.time() - still_since >= quiet:
                return last, set()
        # A caret or a spinner that goes on and on is left out of the comparison.
        recent = [tiles for at, tiles in changes if at > time.time() - 2 * quiet]
        return last, set().union(*recent)

    @staticmethod
    def first_frame(screen, area, before, noise, clicked, limit=3.0):
        """When the first frame that differs from `before` was drawn, or None."""
        while True:
            at = screen.drawn(max(0.0, clicked + limit - time.time()))
            if at is None:
                return None
            frame = screen.pixels(area)
            if frame and len(Screen.changed(before, frame) - noise) >= 3:
                return at

    def measure_pages(self):
        pid = self.program.pid
        try:
            screen = Screen(self.main_window())
            centres, rail_right, current = rail_items(pid)
        except (RuntimeError, OSError, ImportError, ValueError) as error:
            note("the pages were not visited:", error)
            return
        left, _, width, height = screen.geometry()
        # Right of the rail, its margin and the divider beside it.
        inside = rail_right + 12 + 1 + 2 - left
        area = (inside, 0, width - inside, height)
        self.pages = {}
        self.page_memory = [("window", rss_mb(pid))]
        for name in itertools.chain.from_iterable(itertools.repeat(RAIL, self.options.page_rounds)):
            if name == current:
                continue
            self.input.point(*centres[name])
            before, noise = self.settle(screen, area)
            clicked = self.input.click()
            shown = self.first_frame(screen, area, before, noise, clicked)
            current = name
            if shown is None:
                note(f"the {name} page showed no frame within 3 s of the click")
                continue
            milliseconds = (shown - clicked) * 1000
            if name not in self.pages:
                self.settle(screen, area)
                self.page_memory.append((name, rss_mb(pid)))
            self.pages.setdefault(name, []).append(milliseconds)
            self.record("page history" if name == "History" else "page other", [milliseconds])
        self.settle(screen, area)
        # Left pages are deleted once the event loop comes back to them.
        time.sleep(2)
        self.record("rss pages", [rss_mb(pid)])
        self.measure_scroll(screen, area, centres, current)
        screen.close()

    def measure_scroll(self, screen, area, centres, current):
        """The history page scrolled from top to bottom with the wheel, a notch once the last one is drawn:
        the time from each notch to the frame that shows it."""
        if current != "History":
            self.input.point(*centres["History"])
            self.settle(screen, area)
            self.input.click()
            time.sleep(1)
        left, top, _, _ = screen.geometry()
        self.input.point(left + area[0] + area[2] // 2, top + area[1] + area[3] // 2)
        self.settle(screen, area)
        frames, idle, last = [], 0, screen.pixels(area)
        # The end is where a notch moves nothing any more.
        while idle < 3 and len(frames) < 5000:
            sent = self.input.wheel()
            drawn = screen.drawn(0.25)
            frame = screen.pixels(area) if drawn else None
            # What the frame set off (a row made between frames) is drawn before the next notch.
            while screen.drawn(0.004):
                frame = screen.pixels(area)
            if not frame or not Screen.changed(last, frame):
                idle += 1
                continue
            idle, last = 0, frame
            frames.append((drawn - sent) * 1000)
        self.record("scroll", frames)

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
            self.measure_pages()
            self.measure_hash()
        finally:
            if self.program:
                self.program.terminate()
                self.program.wait(10)
            self.feed.kill()
        self.print_table()

    def print_table(self):
        if self.results.get("rss pages") and self.results.get("rss window"):
            self.record("rss pages over", [self.results["rss pages"][0] - self.results["rss window"][0]])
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
            ("memory (RSS) after visiting every page", "rss pages", 120, "MB"),
            (f"growth over {self.options.dictations} dictations, after the first 20", "growth", 5, "MB"),
            ("CPU of Tovrin idle with the window hidden", "cpu idle", 0.1, "%"),
            (f"history page with {HISTORY_ENTRIES} entries, click to first frame", "page history", 50, "ms"),
            ("any other page, click to first frame", "page other", 50, "ms"),
            ("memory (RSS) after visiting every page, over that after showing the window", "rss pages over", 4,
             "MB"),
            (f"history page with {HISTORY_ENTRIES} entries, wheel notch to frame, top to bottom", "scroll", 16,
             "ms"),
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
        print("\nstages as Tovrin logs them, median and worst in ms: " +
              ", ".join(f"{stage} {statistics.median(times):g}/{max(times):g}"
                        for stage, times in self.stages.items()))
        if getattr(self, "pages", None):
            print("pages, median and worst in ms: " +
                  ", ".join(f"{name} {statistics.median(times):.1f}/{max(times):.1f}"
                            for name, times in self.pages.items()))
        if getattr(self, "page_memory", None):
            print("memory after each page's first visit, MB: " +
                  ", ".join(f"{name} {megabytes:.1f}" for name, megabytes in self.page_memory))
        print(f"history entries at the end: {history_count(self.history)}")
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
              "server; start counts from exec until a press every 50 ms starts a recording;\na page counts from "
              "the click's release to the first frame, as the X server drew it, that shows the new page.")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dictations", type=int, default=200, help="short dictations (default 200)")
    parser.add_argument("--hold", type=float, default=1.0, help="seconds of each short one (default 1)")
    parser.add_argument("--ten", type=int, default=5, help="dictations of 10 s (default 5)")
    parser.add_argument("--long", type=int, default=3, help="dictations of 120 s (default 3)")
    parser.add_argument("--idle-seconds", type=float, default=30, help="for the idle CPU (default 30)")
    parser.add_argument("--page-rounds", type=int, default=5, help="visits of every rail page (default 5)")
    parser.add_argument("--verbose", action="store_true", help="print the log of a failed dictation")
    parser.add_argument("--hash-megabytes", type=int, default=1549, help="size of the hashed file")
    Bench(parser.parse_args()).run()


if __name__ == "__main__":
    main()
