#!/usr/bin/env python3
"""Quick checks for stage designers, on a build tree (default build/stages):

  scripts/stage-check.py touches STROKES.json OUT.json
      Turns strokes in world units into the game's touch script (--input format):
        {"strokes": [{"frame": 20, "points": [[-1.5, 0.2], [0.0, -0.3], [1.5, 0.2]]}, ...]}
      A stroke begins on its frame at its first point, moves through every point on the following
      frames (one point per frame) and ends on the frame after the last; strokes must not overlap in time.

  scripts/stage-check.py check STAGE.json SOLUTION.json [--seed 1] [--jobs 4] [--shot FRAME]
      Proves the stage document with its solution exactly as `linefuse --headless --verify-content`
      does, because it is that proof: the document and the solution are put into a scratch content
      folder beside the tables of the content folder they come from (the repository's content/ when they
      come from elsewhere), as the stage whose json_id the file names (0048.json: the row of json_id 48;
      a stage the table lacks is added to the last level), and the verifier plays it (the solution, the
      solution with moved touch points in 10 seeded trials, no touches for 600 frames, and whatever else
      the verifier checks) and prints its table row and verdict (the folder's known-failing-stages.txt
      is taken along, so a stage listed there reads KNOWN as it does in the whole run). --shot FRAME also plays the solution once through the game program's
      single-stage run (as that stage of its level) against a content server started for it, and writes
      /tmp/stage-check/<stage>-FRAME.png of the stage's FRAME-th frame (frames count from the stage's
      first frame, as in the solution).

The screen is 640 x 1136 pixels at 100 pixels per world unit, origin bottom-left, y up; the board's
centre (0, 0) is pixel (320, 568).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PX_PER_UNIT = 100.0
CX, CY = 320.0, 568.0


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


def json_id_of(path):
    name = os.path.splitext(os.path.basename(path))[0]
    if not name.isdigit():
        sys.exit(f"{path}: the file name must be the stage's json_id (0048.json)")
    return int(name)


def tables_for(stage):
    # The tables of the content folder the document comes from (content/stages/0048.json -> content/tables).
    beside = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(stage))), "tables")
    if os.path.exists(os.path.join(beside, "stage.json")):
        return beside
    return os.path.join(ROOT, "content", "tables")


def scratch_content(stage, solution, work):
    """A content folder holding the stage and its solution; returns the stage's global number."""
    json_id = json_id_of(stage)
    root = os.path.join(work, "content")
    tables = tables_for(stage)
    shutil.copytree(tables, os.path.join(root, "tables"))
    # The content folder's list of stages under redesign, so a listed stage reads KNOWN here as there.
    known = os.path.join(os.path.dirname(tables), "known-failing-stages.txt")
    if os.path.exists(known):
        shutil.copyfile(known, os.path.join(root, "known-failing-stages.txt"))
    table_file = os.path.join(root, "tables", "stage.json")
    with open(table_file) as f:
        table = json.load(f)
    rows = [r for r in table["rows"] if int(r["json_id"]) == json_id]
    if rows:
        stage_id, level = int(rows[0]["stage_id"]), int(rows[0]["level"])
    else:
        last = max(table["rows"], key=lambda r: int(r["stage_id"]))
        stage_id = int(last["stage_id"]) + 1
        row = dict(last)
        row.update({"id": max(int(r["id"]) for r in table["rows"]) + 1, "stage_id": stage_id, "json_id": json_id})
        table["rows"].append(row)
        level = int(row["level"])
        with open(table_file, "w") as f:
            json.dump(table, f, indent=2)
        print(f"note: json_id {json_id} is not in the stage table; played as stage {stage_id} of level "
              f"{row['level']}", file=sys.stderr)
    for folder, src in (("stages", stage), ("solutions", solution)):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        shutil.copyfile(src, os.path.join(root, folder, f"{json_id:04d}.json"))
    return root, stage_id, level


def shot(build, stage, solution, frame, work, level, stage_id):
    server = Server(build)
    try:
        name = os.path.splitext(os.path.basename(stage))[0]
        os.makedirs("/tmp/stage-check", exist_ok=True)
        out = f"/tmp/stage-check/{name}-{frame}.png"
        p = subprocess.run([os.path.join(build, "linefuse"), "--headless", "--data-dir", os.path.join(work, "shot"),
                            "--content-url", server.url, "--stage", f"{level}:{stage_id}",
                            "--stage-file", os.path.abspath(stage), "--input",
                            os.path.abspath(solution), "--frames", str(frame), "--screenshot", out,
                            "--screenshot-frame", str(frame)], capture_output=True, text=True)
        if p.returncode not in (0, 3):
            print(f"picture: error {p.returncode}: {p.stderr.strip()[-300:]}")
            return False
        print(f"picture of frame {frame}: {out}")
        return True
    finally:
        server.stop()


def check(a):
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="stage-check-")
    try:
        root, stage_id, level = scratch_content(a.stage, a.solution, work)
        p = subprocess.run([os.path.join(build, "linefuse"), "--headless", "--verify-content", root,
                            "--verify-stages", str(stage_id), "--jobs", str(a.jobs), "--seed", str(a.seed)])
        ok = p.returncode == 0
        if a.shot:
            ok = shot(build, a.stage, a.solution, a.shot, work, level, stage_id) and ok
        print("PASS" if ok else "FAIL")
        return 0 if ok else 1
    finally:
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
