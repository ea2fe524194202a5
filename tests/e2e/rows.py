"""Plays the real game, paused, until a row is removed, and checks that the row sound reached the
sound server then and not before:

  rows.py WINDOW ROW_SOUND START_X START_Y PAUSE_X PAUSE_Y

WINDOW is the main window's X id, ROW_SOUND the res\\s1.wav the game plays, the rest where Start
and Pause are on the window. The game is paused with a piece up. For each piece the player learns
its rotations by pressing Up and reading the board off the screen, searches its own model of the
settled cells (moves at rest included: a piece slides and turns until a gravity tick settles it)
for the resting place that best fills the bottom row while keeping the board tidy (see rank),
sends the keys, checks the board it reads back, and lets one gravity tick settle the piece
(Start, the next piece up, Pause). The pieces come from the clock, so every run plays another
game. Exits 1 with the board read and the one expected when the game does something else, and
on game over or any other box.
"""
import collections
import os
import re
import subprocess
import sys
import threading
import time
import wave

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot  # noqa: E402

FACTS = screenshot.layout()
ROWS, COLS = FACTS["board"]["rows"], FACTS["board"]["columns"]

MAX_PIECES = 30
MAX_SECONDS = 180  # a piece takes a few seconds under Wine
MOVES = {"Left": (0, 0, -1), "Right": (0, 0, 1), "Down": (0, 1, 0), "Up": (1, 0, 0)}


def fail(message):
    print(f"rows.py: {message}", file=sys.stderr)
    sys.exit(1)


def show(board):
    return " ".join(f"{r},{c}" for r, c in sorted(board)) or "nothing"


def shape(rotations, state):
    """The cells of the piece at STATE: (rotation, rows down, columns right) from where it was learnt."""
    turn, down, right = state
    return frozenset((r + down, c + right) for r, c in rotations[turn])


def fits(piece, settled):
    return all(0 <= r < ROWS and 0 <= c < COLS and (r, c) not in settled for r, c in piece)


def without_full_rows(board):
    """The board after the full rows are removed, the rows above each one dropping by one."""
    kept = [r for r in range(ROWS) if sum((r, c) in board for c in range(COLS)) < COLS]
    drop = {r: ROWS - len(kept) + i for i, r in enumerate(kept)}
    return frozenset((drop[r], c) for r, c in board if r in drop)


def rank(settled, piece):
    """How good a resting place on PIECE's cells is: each cell in the bottom row counts, and so
    does the board's shape once full rows are gone: the lower the piece the better, the more
    rows it removes the better, the fewer edges between filled and empty cells along the rows
    and the columns, the fewer empty cells under filled ones and the shallower the wells (one
    column wide) the better. Going for the bottom row alone buries its holes; with the shape
    counted a row goes within a few pieces, most often the bottom one."""
    board = settled | piece
    removed = [r for r in range(ROWS) if all((r, c) in board for c in range(COLS))]
    after = without_full_rows(board)

    def filled(r, c):  # the walls and the floor count as filled
        return not (0 <= c < COLS and r < ROWS) or (r, c) in after

    row_edges = sum(filled(r, c) != filled(r, c + 1) for r in range(ROWS) for c in range(-1, COLS))
    column_edges = sum(filled(r, c) != filled(r + 1, c) for r in range(ROWS) for c in range(COLS))
    holes = wells = 0
    for c in range(COLS):
        roofed, depth = False, 0
        for r in range(ROWS):
            holes += roofed and not filled(r, c)
            roofed = roofed or filled(r, c)
            depth = depth + 1 if not filled(r, c) and filled(r, c - 1) and filled(r, c + 1) else 0
            wells += depth
    return (2 * sum(r == ROWS - 1 for r, _ in piece) + sum(r for r, _ in piece) / 4
            + len(removed) * sum(r in removed for r, _ in piece)
            - row_edges - 2 * column_edges - 2 * holes - wells)


def plan(settled, rotations, turn):
    """The keys that take the piece, now in rotation TURN of ROTATIONS, to the resting place
    that ranks best (the one of fewest keys among equals), and the cells it then covers; None
    when it has no place."""
    start = (turn, 0, 0)
    paths = {start: []}
    queue = collections.deque([start])
    best = None
    while queue:
        state = queue.popleft()
        piece = shape(rotations, state)
        below = (state[0], state[1] + 1, state[2])
        if not fits(shape(rotations, below), settled):
            score = rank(settled, piece)
            if best is None or score > best[0]:  # the queue's first is the shortest
                best = (score, paths[state], piece)
        for key, (dt, dr, dc) in MOVES.items():
            step = ((state[0] + dt) % 4, state[1] + dr, state[2] + dc)
            if step not in paths and fits(shape(rotations, step), settled):
                paths[step] = paths[state] + [key]
                queue.append(step)
    return None if best is None else (best[1], best[2])


class Game:
    """The game's window: its board as read off the screen, its keys, its buttons and its boxes."""

    def __init__(self, window, start, pause):
        self.window, self.start, self.pause = window, start, pause
        self.last = frozenset()

    def read(self):
        shot = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                              capture_output=True, check=True, timeout=10).stdout
        self.last = frozenset(screenshot.cells(screenshot.parse_ppm(shot), FACTS))
        return self.last

    def wait(self, wanted, seconds, steady=0.0):
        """The board once WANTED holds for it on two reads in a row (a drawing caught half
        way is not taken) at least STEADY seconds apart, or None after SECONDS."""
        end = time.monotonic() + seconds
        previous, since = None, 0.0
        while time.monotonic() < end:
            board = self.read()
            if board != previous:
                previous, since = board, time.monotonic()
            elif wanted(board) and time.monotonic() - since >= steady:
                return board
            time.sleep(0.05)
        return None

    def keys(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True, timeout=10)

    def click(self, at):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, *at, "click", "1"],
                       check=True, timeout=10)

    def boxes(self):
        """The titles of the game's other windows on screen: the game-over box, an error box."""
        named = "^(" + "|".join(re.escape(FACTS["titles"][k]) for k in ("application", "gameOver")) + ")$"
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", named],
                               capture_output=True, text=True, timeout=10).stdout.split()
        titles = []
        for window in found:
            if window != self.window:
                titles.append(subprocess.run(["xdotool", "getwindowname", window],
                                             capture_output=True, text=True, timeout=10).stdout.strip())
        return titles

    def fail(self, message, expected=None):
        boxes = self.boxes()
        if boxes:
            message += f"; a box is up, titled {', '.join(boxes)} (the game over's is {FACTS['titles']['gameOver']})"
        message += f"\n  read:     {show(self.last)}"
        if expected is not None:
            message += f"\n  expected: {show(expected)}"
        fail(message)


class Streams:
    """The sound server's streams, looked at every 50 ms from a thread of their own: their
    formats, and when each was first and last seen. The row sound's stream has the WAV's format,
    the music's another (Wine plays a WAV in its own format, decoded music as float)."""

    def __init__(self, sound):
        with wave.open(sound) as w:
            width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
        kind = "u8" if width == 1 else f"s{8 * width}le"
        self.format = f"{kind} {channels}ch {rate}Hz"
        self.seen = {}  # stream index: [format, first seen, last seen]
        self.lock = threading.Lock()
        threading.Thread(target=self.watch, daemon=True).start()

    def watch(self):
        while True:
            try:
                listed = subprocess.run(["pactl", "list", "short", "sink-inputs"],
                                        capture_output=True, text=True, timeout=5).stdout
            except subprocess.TimeoutExpired:
                continue
            now = time.monotonic()
            with self.lock:
                for line in listed.splitlines():
                    fields = line.split("\t")
                    if len(fields) >= 5:
                        self.seen.setdefault(fields[0], [fields[4], now, now])[2] = now
            time.sleep(0.05)

    def rows(self):
        """The row sound's streams so far, with how long each was seen."""
        with self.lock:
            return {index: last - first for index, (kind, first, last) in self.seen.items()
                    if kind == self.format}

    def summary(self):
        with self.lock:
            kinds = {kind for kind, _, _ in self.seen.values() if kind != self.format}
            return f"{len(self.seen)} streams in all, the others {', '.join(sorted(kinds)) or 'none'}"


def learn(game, settled, piece):
    """The piece's four rotations, each as the cells it covers where it stands, and the one it
    is left in. Up turns it a quarter; a turn that shows no change is the square's."""
    rotations = [piece]
    for _ in range(3):
        game.keys("Up")
        turned = game.wait(lambda board: board != rotations[-1] | settled, 1.5 if len(rotations) == 1 else 5)
        if turned is None and len(rotations) == 1:  # the square, or a game slow to draw
            turned = game.wait(lambda board: True, 5, steady=0.7)
            if turned == piece | settled:
                return [piece] * 4, 0
        if turned is None:
            game.fail(f"Up did not turn the piece {show(rotations[-1])}")
        rotations.append(turned - settled)
        if len(rotations[-1]) != 4 or not turned >= settled:
            game.fail("Up turned the piece into something else", settled | rotations[-2])
    return rotations, 3


def main():
    window, sound = sys.argv[1], sys.argv[2]
    game = Game(window, sys.argv[3:5], sys.argv[5:7])
    streams = Streams(sound)
    settled = frozenset()
    # Paused: the board stands still for longer than a gravity tick.
    piece = game.wait(lambda board: len(board) == 4, 5, steady=0.7) or game.fail("no piece of four cells up")
    end = time.monotonic() + MAX_SECONDS
    for count in range(1, MAX_PIECES + 1):
        if time.monotonic() > end:
            game.fail(f"no row went in {MAX_SECONDS} s, {count - 1} pieces", settled | piece)
        rotations, turn = learn(game, settled, piece)
        found = plan(settled, rotations, turn)
        if found is None:
            game.fail(f"piece {count} has nowhere to go", settled | piece)
        path, placed = found
        if path:
            game.keys(*path)
        expected = settled | placed
        game.wait(lambda board: board == expected, 5) or \
            game.fail(f"piece {count} is not where {' '.join(path)} takes it", expected)

        full = [r for r in range(ROWS) if all((r, c) in expected for c in range(COLS))]
        after = without_full_rows(expected)
        sounds = streams.rows()
        game.click(game.start)  # one gravity tick settles it and brings the next piece
        board = game.wait(lambda board: board != expected and board >= after and len(board - after) == 4, 10)
        game.click(game.pause)
        if board is None:
            game.fail(f"piece {count} did not settle into the board expected, with a new piece up", after)
        board = game.wait(lambda board: True, 5, steady=0.7) or game.fail("the board does not stand still")
        if not board >= after or len(board - after) != 4:
            game.fail(f"the board is not the one expected after piece {count}, with a new piece up", after)
        if game.boxes():
            game.fail(f"a box came up after piece {count}")
        if full:
            rows = f"row{'s' * (len(full) > 1)} {', '.join(map(str, full))} of 0 to {ROWS - 1}"
            heard_by = time.monotonic() + 3
            while streams.rows().keys() == sounds.keys() and time.monotonic() < heard_by:
                time.sleep(0.05)
            time.sleep(1)  # and how long it lasts
            new = {index: seen for index, seen in streams.rows().items() if index not in sounds}
            if not new:
                fail(f"{rows} went with piece {count}, but no stream of the row sound's format "
                     f"({streams.format}) came: {streams.summary()}")
            print(f"{rows} went with piece {count}; the row sound came as stream "
                  + ", ".join(f"#{index} ({streams.format}), seen for {seen:.2f} s" for index, seen in new.items())
                  + f"; {streams.summary()}")
            return
        if streams.rows():
            fail(f"a stream of the row sound's format ({streams.format}) came with no row removed, "
                 f"by piece {count}: {streams.summary()}")
        settled, piece = after, board - after
    fail(f"no row went in {MAX_PIECES} pieces:\n  board: {show(settled)}")


if __name__ == "__main__":
    main()
