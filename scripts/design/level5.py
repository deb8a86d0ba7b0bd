#!/usr/bin/env python3
"""Level 5 (stages 81-100): each stage's document and recorded solution, written with stagekit.

    python3 scripts/design/level5.py [STAGE ...]     write the chosen stages (all without arguments)

Set LINEFUSE_CONTENT to design in a copy of the content folder. Writing a stage clears its hints: make
them again from the solution with `linefuse-editor --make-hints content/stages/00NN.json`, then prove
them: `scripts/stagekit.py verify 81-100 --seeds 1-5`.

Every line the solutions draw rests on pegs, rims or walls, and every stroke starts about 0.16 above
its support: the moved trials shift each touch point by up to 0.1, and a point pushed into a block
stops the stroke there.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import stagekit  # noqa: E402

STAGES = {}


def stage(n):
    def wrap(f):
        STAGES[n] = f
        return f
    return wrap


def slope_block(s, x0, y0, x1, y1, h=0.3):
    """A block whose top face runs from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length          # the left normal: up for a face drawn left to right
    if ny < 0:
        nx, ny = -nx, -ny
    s.block((x0 + x1) / 2 - nx * h / 2, (y0 + y1) / 2 - ny * h / 2, length, h, rot=math.degrees(math.atan2(dy, dx)))


def on_slope(x0, y0, x1, y1, t, r=0.225):
    """The centre of a ball of radius r resting on the face (x0, y0)-(x1, y1) at the fraction t."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    if ny < 0:
        nx, ny = -nx, -ny
    return (x0 + dx * t + nx * r, y0 + dy * t + ny * r)


def path(*pts, step=0.8):
    """A polyline through the points, each piece split into steps of at most `step` (the drawing probe
    looks |d|^2 + 0.2 ahead of each point, so long steps would be stopped by bodies past the line's end)."""
    out = []
    for p, q in zip(pts, pts[1:]):
        n = max(2, int(math.ceil(math.hypot(q[0] - p[0], q[1] - p[1]) / step)) + 1)
        seg = [(p[0] + (q[0] - p[0]) * i / (n - 1), p[1] + (q[1] - p[1]) * i / (n - 1)) for i in range(n)]
        out += seg if not out else seg[1:]
    return out


@stage(81)
def s81():
    # Four of one colour: the two that wait over the valley would roll together and leave the two in the
    # low cups alone; a tent over the valley splits them, each runs out to a partner of its own side.
    s = stagekit.Stage()
    s.floor()
    slope_block(s, -1.4, -0.2, 0.0, -0.7)
    slope_block(s, 0.0, -0.7, 1.4, -0.2)
    s.ball(-0.55, 2.0, 1)
    s.ball(0.55, 2.0, 1)
    s.cup(-2.35, -3.4, 1.5, 0.9, floor_tilt=5)
    s.ball(-2.75, -3.6, 1)
    s.cup(2.35, -3.4, 1.5, 0.9, floor_tilt=-5)
    s.ball(2.75, -3.6, 1)
    s.wall(-3.12, -2.95, 0.0)
    s.wall(3.12, -2.95, 0.0)
    s.stroke(20, path((-1.7, 0.0), (0.0, 0.5), (1.7, 0.0), step=0.9))
    return s


@stage(82)
def s82():
    # One line, two gradients: the ball needs only a gentle slope, the triangle slides only down a steep
    # one; one bent line, gentle under the road's end and steep under the waiting triangle, its foot
    # standing in the cup, brings both to their partners.
    s = stagekit.Stage()
    s.floor()
    slope_block(s, -3.15, 2.6, -1.6, 2.3)
    s.ball(*on_slope(-3.15, 2.6, -1.6, 2.3, 0.08), 1)
    s.block(-1.0, 1.85, 0.5, 0.2)                   # the peg under the gentle part
    s.tri(0.75, 1.9, 2)
    s.cup(1.9, -1.0, 1.8, 0.9, floor_tilt=-4)
    s.ball(2.55, -1.2, 1)
    s.tri(2.1, -1.2, 2)
    s.wall(3.1, -1.45, 1.0)
    s.stroke(20, path((-1.42, 2.2), (0.0, 1.97), (1.6, -1.25), step=0.9))
    return s


@stage(83)
def s83():
    # Backstop and lid in one line: the fast belt throws the ball over the green pair's cup; one bent
    # line stands on the ledge beyond the cup to stop it and lies over the cup, rolling it off onto the
    # ramp down to its partner.
    s = stagekit.Stage()
    s.floor()
    s.block(-2.75, 2.55, 0.5, 0.3)
    s.belt(-0.9, 2.2, 3.4, 4.0)
    s.ball(-2.4, 2.6, 1)
    s.cup(1.15, 0.4, 1.2, 0.9)
    s.ball(0.97, 0.17, 2)
    s.ball(1.33, 0.17, 2)
    s.block(2.1, 1.05, 0.6, 0.2)                    # the ledge the backstop stands on
    s.block(2.9, 0.6, 0.3, 2.2)
    s.cup(-2.3, -3.4, 1.3, 0.9, floor_tilt=-5)
    s.ball(-1.9, -3.6, 1)
    s.wall(-3.1, -2.95, -1.2)
    slope_block(s, 0.8, -0.9, -1.4, -1.6)
    s.stroke(20, path((2.45, 2.15), (2.22, 1.36), (0.42, 1.0), step=0.95))
    return s


@stage(84)
def s84():
    # Crossing slides: each ball's partner waits at the bottom of the other side; an upper slide takes
    # the high ball right over the end of a lower one that takes the low ball left.
    s = stagekit.Stage()
    s.floor()
    slope_block(s, -3.15, 3.1, -1.6, 2.85)
    s.ball(*on_slope(-3.15, 3.1, -1.6, 2.85, 0.1), 1)
    slope_block(s, 0.85, 0.55, 1.95, 0.75)
    s.ball(*on_slope(0.85, 0.55, 1.95, 0.75, 0.85), 2)
    s.cup(2.45, -3.5, 1.3, 0.9, floor_tilt=5)
    s.ball(2.05, -3.7, 1)
    s.wall(3.12, -3.95, 2.5)
    s.cup(-2.4, -3.5, 1.3, 0.9, floor_tilt=-5)
    s.ball(-2.0, -3.7, 2)
    s.wall(-3.12, -3.95, -1.0)
    for x, y in ((-1.4, 2.05), (1.9, 1.35), (0.6, -0.25), (-1.6, -0.9)):
        s.block(x, y, 0.5, 0.2)                     # pegs for the two slides
    s.stroke(20, path((-1.55, 2.31), (2.05, 1.61), step=1.0))
    s.stroke(36, path((0.8, 0.01), (-1.85, -0.64), step=1.0))
    return s


@stage(85)
def s85():
    # Round the shelf, lower slide first: the ramp under the wide shelf must be there for the blue ball
    # that falls at once; then a bridge from the end of the red ball's long road carries it past the
    # shelf's kerb, and the same ramp brings it back under the shelf to its partner.
    s = stagekit.Stage()
    s.floor()
    s.block(-0.65, 0.1, 5.1, 0.3)                   # the shelf, with a kerb at its end
    s.block(1.8, 0.4, 0.2, 0.3)
    y = lambda x: 2.9 - 0.1 * (x + 3.15)
    slope_block(s, -3.15, y(-3.15), -0.5, y(-0.5))
    s.ball(*on_slope(-3.15, y(-3.15), -0.5, y(-0.5), 0.06), 1)
    s.ball(2.5, 0.6, 2)
    s.cup(-2.4, -3.4, 1.5, 0.9, floor_tilt=-5)
    s.wall(-3.1, -2.95, -1.2)
    s.ball(-1.95, -3.6, 1)
    s.ball(-2.45, -3.55, 2)
    s.wall(3.1, -4.4, 2.0)
    for x, yy in ((2.05, 1.45), (-0.2, 2.0), (2.75, -0.75), (-1.0, -1.6)):
        s.block(x, yy, 0.5, 0.2)                    # pegs for the bridge and the ramp
    s.stroke(20, path((2.9, -0.49), (-1.2, -1.34), step=1.1))
    s.stroke(40, path((-0.3, 2.26), (2.25, 1.71), step=0.9))
    return s


@stage(86)
def s86():
    # A sieve: a small and a big ball roll down one road to a wide pit; the small one's partner waits in
    # the pit, the big one's beyond it. Bridged all the way, both cross; bridged only to the kerb on the
    # peg, the gap left before the far side lets the small ball drop through and the big one roll over.
    s = stagekit.Stage()
    s.floor()
    road = lambda x: 1.38 - 0.07 * (x + 3.15)
    slope_block(s, -3.15, road(-3.15), -1.0, road(-1.0))
    s.ball(*on_slope(-3.15, road(-3.15), -1.0, road(-1.0), 0.5, r=0.15), 1, size=0.3)
    s.ball(*on_slope(-3.15, road(-3.15), -1.0, road(-1.0), 0.1, r=0.3), 2, size=0.6)
    s.block(-0.95, 0.4, 0.4, 0.2)                  # a peg under the road's end
    s.block(-0.07, 0.4, 0.4, 0.2)                  # the peg in the pit, with a kerb as high as a line:
    s.block(0.16, 0.55, 0.06, 0.1)                   # from it to the far side the gap is 0.39
    slope_block(s, 0.58, 0.35, 2.9, 0.18)            # the far road
    s.block(3.0, 0.5, 0.2, 0.8)
    s.ball(2.5, 0.5, 2, size=0.6)
    s.cup(-0.2, -1.9, 1.8, 0.9, floor_tilt=4)       # the pit's cup, the small ball's partner in it
    s.ball(-0.85, -2.16, 1, size=0.3)
    s.stroke(20, path((-1.2, 0.71), (0.0, 0.71), step=1.4))
    return s


def main(args):
    chosen = [int(a) for a in args] or sorted(STAGES)
    for n in chosen:
        STAGES[n]().save(n)
        print("wrote stage", n)


if __name__ == "__main__":
    main(sys.argv[1:])
