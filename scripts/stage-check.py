#!/usr/bin/env python3
"""Quick checks for stage designers, on a build tree (default build/stages):

  scripts/stage-check.py touches STROKES.json OUT.json
      Turns strokes in world units into the game's touch script (--input format):
        {"strokes": [{"frame": 20, "points": [[-1.5, 0.2], [0.0, -0.3], [1.5, 0.2]]}, ...]}
      A stroke begins on its frame at its first point, moves through every point on the following
      frames (one point per frame) and ends on the frame after the last; strokes must not overlap in time.

  scripts/stage-check.py check STAGE.json SOLUTION.json [--trials 10] [--seed 1] [--shot FRAME]
      Plays the stage document with its solution, with the solution's touch points moved by random
      offsets of up to 0.1 world units (one per trial), and with no touches for 10 s of game time,
      against a content server started for the run; prints one line per run. --shot FRAME writes
      /tmp/stage-check/<stage>-FRAME.png of the unperturbed run.

The screen is 640 x 1136 pixels at 100 pixels per world unit, origin bottom-left, y up; the board's
centre (0, 0) is pixel (320, 568).
"""
import argparse
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PX_PER_UNIT = 100.0
CX, CY = 320.0, 568.0
PERTURB_UNITS = 0.1
NO_TOUCH_FRAMES = 600  # 10 s at 60 frames per second
MAX_FRAMES = 2400


def world_to_px(p):
    return CX + p[0] * PX_PER_UNIT, CY + p[1] * PX_PER_UNIT


def strokes_to_touches(doc):
    touches = []
    last_end = 0
    for i, stroke in enumerate(doc["strokes"]):
        frame = int(stroke["frame"])
        pts = stroke["points"]
        if len(pts) < 2:
            sys.exit(f"strokes[{i}]: a stroke needs at least two points")
        if frame <= last_end:
            sys.exit(f"strokes[{i}]: begins on frame {frame}, before the previous stroke ended ({last_end})")
        x, y = world_to_px(pts[0])
        touches.append({"frame": frame, "phase": "began", "x": x, "y": y})
        f = frame
        for p in pts:
            f += 1
            x, y = world_to_px(p)
            touches.append({"frame": f, "phase": "moved", "x": x, "y": y})
        f += 1
        touches.append({"frame": f, "phase": "ended", "x": x, "y": y})
        last_end = f
    return {"touches": touches}


def perturb(touches, rng):
    out = []
    for t in touches:
        angle = rng.random() * 2.0 * math.pi
        radius = PERTURB_UNITS * PX_PER_UNIT * math.sqrt(rng.random())
        t = dict(t)
        t["x"] = t["x"] + radius * math.cos(angle)
        t["y"] = t["y"] + radius * math.sin(angle)
        out.append(t)
    return out


class Server:
    def __init__(self, build):
        res = os.path.join(build, "resources")
        # The master files only supply tables here (the stage itself comes from --stage-file): publish
        # once, so several designers' runs never race on the folder or trip over a half-written document.
        if not os.path.exists(os.path.join(res, "prd", "stage.json.encrypted.zip")):
            subprocess.run([os.path.join(build, "linefuse-publish"), os.path.join(ROOT, "content"), "--out",
                            os.path.join(res, "prd")], check=True, stdout=subprocess.DEVNULL)
        self.proc = subprocess.Popen([os.path.join(build, "linefuse-content"), "--root", os.path.join(res, "prd"),
                                      "--keystore", os.path.join(res, "Data.bytes"), "--port", "0"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        self.url = "http://127.0.0.1:" + line.strip().rsplit(":", 1)[1]

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def run_game(build, url, datadir, stage, touches, frames, shot=None):
    args = [os.path.join(build, "linefuse"), "--headless", "--data-dir", datadir, "--content-url", url,
            "--stage-file", stage, "--frames", str(frames)]
    tmp = None
    if touches is not None:
        tmp = tempfile.NamedTemporaryFile("w", suffix=".json", delete=False)
        json.dump({"touches": touches}, tmp)
        tmp.close()
        args += ["--input", tmp.name]
    if shot:
        args += ["--screenshot", shot[0], "--screenshot-frame", str(shot[1])]
    p = subprocess.run(args, capture_output=True, text=True)
    if tmp:
        os.unlink(tmp.name)
    for line in p.stdout.splitlines():
        if line.startswith("cleared after"):
            return int(line.split()[2])
    if p.returncode not in (0, 3):
        return f"error {p.returncode}: {p.stderr.strip()[-300:]}"
    return None


def check(a):
    build = os.path.abspath(a.build)
    with open(a.solution) as f:
        touches = json.load(f)["touches"]
    server = Server(build)
    work = tempfile.mkdtemp(prefix="stage-check-")
    try:
        warm = os.path.join(work, "warm")
        subprocess.run([os.path.join(build, "linefuse"), "--headless", "--data-dir", warm, "--content-url",
                        server.url, "--frames", "100000", "--until-scene", "Title"], capture_output=True)
        name = os.path.splitext(os.path.basename(a.stage))[0]
        jobs = [("solution", touches, MAX_FRAMES)]
        rng = random.Random(a.seed)
        for i in range(a.trials):
            jobs.append((f"perturbed {i + 1}", perturb(touches, rng), MAX_FRAMES))
        jobs.append(("no touches", None, NO_TOUCH_FRAMES))

        def one(k):
            label, t, frames = jobs[k]
            d = os.path.join(work, f"run{k}")
            shutil.copytree(warm, d)
            shot = None
            if k == 0 and a.shot:
                os.makedirs("/tmp/stage-check", exist_ok=True)
                shot = (f"/tmp/stage-check/{name}-{a.shot}.png", a.shot)
            return label, run_game(build, server.url, d, os.path.abspath(a.stage), t, frames, shot)

        with ThreadPoolExecutor(max_workers=a.jobs) as pool:
            results = list(pool.map(one, range(len(jobs))))
        ok = 0
        bad = False
        for k, (label, r) in enumerate(results):
            if isinstance(r, str):
                print(f"{label:14} {r}")
                bad = True
            elif label == "no touches":
                print(f"{label:14} {'CLEARED after %d frames (bad)' % r if r is not None else 'not cleared (good)'}")
                bad = bad or r is not None
            else:
                print(f"{label:14} {'cleared after %d frames' % r if r is not None else 'NOT CLEARED'}")
                if label != "solution" and r is not None:
                    ok += 1
                if label == "solution" and r is None:
                    bad = True
        need = math.ceil(a.trials * 0.7)
        print(f"perturbed: {ok}/{a.trials} cleared (need {need})")
        if ok < need:
            bad = True
        print("PASS" if not bad else "FAIL")
        return 0 if not bad else 1
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "stages"))
    sub = ap.add_subparsers(dest="cmd", required=True)
    t = sub.add_parser("touches")
    t.add_argument("strokes")
    t.add_argument("out")
    c = sub.add_parser("check")
    c.add_argument("stage")
    c.add_argument("solution")
    c.add_argument("--trials", type=int, default=10)
    c.add_argument("--seed", type=int, default=1)
    c.add_argument("--shot", type=int, default=0)
    c.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    if a.cmd == "touches":
        with open(a.strokes) as f:
            out = strokes_to_touches(json.load(f))
        with open(a.out, "w") as f:
            json.dump(out, f)
        return 0
    return check(a)


if __name__ == "__main__":
    sys.exit(main())
