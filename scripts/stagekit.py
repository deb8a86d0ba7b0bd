#!/usr/bin/env python3
"""A stage designer's kit: write a stage document and its solution from a few lines of Python, prove it
with the verifier, and look at it.

As a library (from a design script: sys.path.insert(0, "scripts"); import stagekit):

    s = stagekit.Stage()
    s.floor()                                  # the usual floor at the bottom of the board
    s.block(-2.0, 1.0, 1.6, 0.3, rot=-10)      # centre x, y, width, height (world units), degrees
    s.ball(-2.4, 1.4, 1)                       # a piece of group 1 (Ball1); tri(), square() alike
    s.cup(2.0, -2.0, 1.2, 0.9)                 # centre, outer width and height (walls 0.16 thick)
    s.seesaw(0, -1, 3.0, rot=0)                # bar length (thickness 0.2), pivot at the centre
    s.belt(0, 0, 3.6, 1.2)                     # length and belt speed (negative runs to the left)
    s.hook(0, 2, 4.0, 0.8)                     # a hook conveyor: length and hook speed
    s.mover(1, 1, 0.9, 0.3, 0.8, 1.0, 0, 0)    # moving block: size, speed, swing x, swing y, phase
    s.stroke(20, [(-1.5, 0.2), (0, -0.3), (1.5, 0.2)])   # a line from frame 20, one point a frame
    s.save(7)                                  # content/stages/0007.json and content/solutions/0007.json

From the command line:

    scripts/stagekit.py verify 7 12-14 [--seeds 1-5] [--jobs 4]   the verifier over those stages
    scripts/stagekit.py shot 7 [--frame 120] [--out FILE]          the board after FRAME frames of the
                                                                    solution (the layout without --frame)
    scripts/stagekit.py sheet 1-20 OUT.png [--frame F]             the layouts side by side, numbered

The board spans x -3.2 .. 3.2 and y -5.68 .. 5.68; the buttons cover the top corners above y = 3.2 and
the footer banner the bottom strip below y = -4.68. Pieces are 0.45 across by default.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.environ.get("LINEFUSE_CONTENT", os.path.join(ROOT, "content"))
BUILD = os.environ.get("LINEFUSE_BUILD", os.path.join(ROOT, "build", "debug"))
PX_PER_UNIT = 100.0
CX, CY = 320.0, 568.0

BLOCK = "5B6B7A"
CUP = "8E9AA8"
SEESAW = "A67C52"
MOVER = "7A8FA6"
WHITE = "FFFFFF"


def num(v):
    """A number as the stage format writes it: a string with a decimal point, no trailing zeros."""
    v = round(float(v), 4)
    if v == 0:
        v = 0.0
    text = f"{v:.4f}".rstrip("0")
    return text + "0" if text.endswith(".") else text


def xyz(x, y, z=0.0):
    return {"x": num(x), "y": num(y), "z": num(z)}


def entry(kind, x, y, rot=0.0, sx=1.0, sy=1.0, color=WHITE, tag="Wall", params=()):
    return {
        "id": str(kind),
        "inspector": {"position": xyz(x, y), "rotation": xyz(0, 0, rot), "scale": xyz(sx, sy, 1),
                      "color": color, "tag": tag},
        "parameter": {str(i): num(p) for i, p in enumerate(params)},
    }


class Stage:
    def __init__(self):
        self.colors, self.gimmicks, self.strokes = [], [], []

    # ---- pieces ----
    def piece(self, kind, x, y, group, size=0.45, rot=0.0):
        self.colors.append(entry(kind, x, y, rot, size, size, WHITE, f"Ball{group}"))

    def ball(self, x, y, group, size=0.45):
        self.piece(1, x, y, group, size)

    def tri(self, x, y, group, size=0.45, rot=0.0):
        self.piece(2, x, y, group, size, rot)

    def square(self, x, y, group, size=0.42, rot=0.0):
        self.piece(3, x, y, group, size, rot)

    # ---- scenery ----
    def block(self, x, y, w, h, rot=0.0, color=BLOCK):
        self.gimmicks.append(entry(1, x, y, rot, w, h, color))

    def floor(self, y=-4.6):
        self.block(0, y, 6.2, 0.4)

    def wall(self, x, y0, y1, w=0.2):
        """A vertical wall from y0 to y1."""
        self.block(x, (y0 + y1) / 2, w, abs(y1 - y0))

    def mover(self, x, y, w, h, speed, swing_x, swing_y, phase=0.0, rot=0.0):
        self.gimmicks.append(entry(2, x, y, rot, w, h, MOVER, params=(speed, swing_x, swing_y, phase)))

    def seesaw(self, x, y, length=3.0, rot=0.0, thick=0.2):
        self.gimmicks.append(entry(3, x, y, rot, length, thick, SEESAW))

    def belt(self, x, y, length, speed, rot=0.0, thick=0.36, variation=0.0, force=1.0):
        self.gimmicks.append(entry(4, x, y, rot, 1, 1, WHITE, params=(length, thick, speed, variation, force)))

    def hook(self, x, y, length, speed, rot=0.0, thick=0.36):
        self.gimmicks.append(entry(6, x, y, rot, 1, 1, WHITE, params=(length, thick, speed)))

    def cup(self, x, y, w, h, wall=0.16, floor_tilt=0.0):
        """A cup centred on (x, y), w wide and h high outside; its floor may lean by floor_tilt degrees."""
        fy = y - h / 2 + wall / 2
        p = [x, fy, 0, w, wall, 1,
             x - w / 2 + wall / 2, y, 0, wall, h, 1,
             x + w / 2 - wall / 2, y, 0, wall, h, 1]
        if floor_tilt:
            p += [0, 0, floor_tilt, 0, 0, 0, 0, 0, 0]
        self.gimmicks.append(entry(5, x, y, 0, 1, 1, CUP, params=p))

    # ---- the solution ----
    def stroke(self, frame, points):
        self.strokes.append((int(frame), [tuple(p) for p in points]))

    def touches(self):
        out, last_end = [], 0
        for frame, pts in self.strokes:
            if len(pts) < 2:
                raise ValueError("a stroke needs two points")
            if frame <= last_end:
                raise ValueError(f"the stroke on frame {frame} begins before the one before has ended")
            f = frame
            px = lambda p: (round(CX + p[0] * PX_PER_UNIT, 2), round(CY + p[1] * PX_PER_UNIT, 2))
            # The finger comes down a few pixels before the first point: a move to where the finger
            # already is counts as still, so the line starts at the first point it moves to.
            (ax, ay), (bx, by) = pts[0], pts[1]
            d = max(1e-6, ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5)
            x, y = px((ax - (bx - ax) / d * 0.03, ay - (by - ay) / d * 0.03))
            out.append({"frame": f, "phase": "began", "x": x, "y": y})
            for p in pts:
                f += 1
                x, y = px(p)
                out.append({"frame": f, "phase": "moved", "x": x, "y": y})
            f += 1
            out.append({"frame": f, "phase": "ended", "x": x, "y": y})
            last_end = f
        return {"touches": out}

    def document(self):
        return {"colors": self.colors, "gimmicks": self.gimmicks, "hints": []}

    def save(self, number, content=CONTENT):
        name = f"{number:04d}.json"
        with open(os.path.join(content, "stages", name), "w") as f:
            json.dump(self.document(), f, indent=2)
            f.write("\n")
        if self.strokes:
            with open(os.path.join(content, "solutions", name), "w") as f:
                json.dump(self.touches(), f)
                f.write("\n")


def stage_list(items):
    out = []
    for item in items:
        for part in item.split(","):
            if "-" in part:
                a, b = part.split("-")
                out += list(range(int(a), int(b) + 1))
            elif part:
                out.append(int(part))
    return out


def verify(a):
    seeds = stage_list([a.seeds])
    stages = ",".join(str(s) for s in stage_list(a.stages))
    worst = 0
    for seed in seeds:
        args = [os.path.join(BUILD, "linefuse"), "--headless", "--verify-content", CONTENT, "--verify-stages",
                stages, "--jobs", str(a.jobs), "--seed", str(seed)]
        p = subprocess.run(args, capture_output=True, text=True)
        lines = p.stdout.splitlines()
        if len(seeds) > 1:
            print(f"-- seed {seed}")
        for line in lines[1:] if len(seeds) > 1 and seed != seeds[0] else lines:
            print(line)
        if p.returncode not in (0, 1):
            print(p.stderr[-500:])
        worst = max(worst, p.returncode)
    return worst


def shot(a):
    name = f"{a.stage:04d}.json"
    stage = os.path.join(CONTENT, "stages", name)
    out = a.out or f"/tmp/stagekit-{a.stage:04d}" + (f"-{a.frame}" if a.frame else "") + ".png"
    editor = os.path.join(BUILD, "linefuse-editor")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    if a.frame:
        solution = os.path.join(CONTENT, "solutions", name)
        args = [editor, "--headless", "--play", "--input", solution, "--frames", str(a.frame), "--screenshot",
                out, stage]
    else:
        args = [editor, "--headless", "--screenshot", out, "--select", "-1", stage]
    p = subprocess.run(args, capture_output=True, text=True, env=env)
    print(p.stdout.strip() or p.stderr.strip()[-300:])
    return 0 if os.path.exists(out) else 1


def sheet(a):
    work = tempfile.mkdtemp(prefix="stagekit-")
    try:
        tiles = []
        for n in stage_list([a.stages]):
            png = os.path.join(work, f"{n:04d}.png")
            ns = argparse.Namespace(stage=n, frame=a.frame, out=png)
            if shot(ns) != 0:
                continue
            tile = os.path.join(work, f"t{n:04d}.png")
            subprocess.run(["convert", png, "-crop", "640x1136+0+0", "-resize", "240x426", "-gravity", "North",
                            "-pointsize", "22", "-fill", "yellow", "-annotate", "+0+4", str(n), tile], check=True)
            tiles.append(tile)
        subprocess.run(["montage"] + tiles + ["-tile", f"{a.columns}x", "-geometry", "+2+2", a.out], check=True)
        print("wrote", a.out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    v = sub.add_parser("verify")
    v.add_argument("stages", nargs="+")
    v.add_argument("--seeds", default="1")
    v.add_argument("--jobs", type=int, default=4)
    s = sub.add_parser("shot")
    s.add_argument("stage", type=int)
    s.add_argument("--frame", type=int, default=0)
    s.add_argument("--out")
    h = sub.add_parser("sheet")
    h.add_argument("stages")
    h.add_argument("out")
    h.add_argument("--frame", type=int, default=0)
    h.add_argument("--columns", type=int, default=10)
    a = ap.parse_args()
    return {"verify": verify, "shot": shot, "sheet": sheet}[a.cmd](a)


if __name__ == "__main__":
    sys.exit(main())
