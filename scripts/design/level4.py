#!/usr/bin/env python3
"""Level 4 (stages 61-80): each stage's document and recorded solution, written with stagekit.

    python3 scripts/design/level4.py [STAGE ...]     write the chosen stages (all without arguments)

Writing a stage clears its hints: make them again from the solution with
`linefuse-editor --make-hints content/stages/00NN.json`, then prove them:
`scripts/stagekit.py verify 61-80 --seeds 1-5`.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import stagekit  # noqa: E402

STAGES = {}


def slab(s, x0, y0, x1, y1, h=0.3):
    """A block whose top face runs from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = dy / length, -dx / length          # the downward normal
    if ny > 0:
        nx, ny = -nx, -ny
    s.block((x0 + x1) / 2 + nx * h / 2, (y0 + y1) / 2 + ny * h / 2, length, h, rot=math.degrees(math.atan2(dy, dx)))


def stage(n):
    def wrap(f):
        STAGES[n] = f
        return f
    return wrap


@stage(61)
def s61():
    # A lever: a line balanced on the lone peg tips under the falling ball and becomes its chute to the cup.
    s = stagekit.Stage()
    s.floor()
    s.block(-1.2, 2.0, 3.2, 0.3, rot=-12)       # the ball's shelf, down to the right
    s.ball(-2.5, 2.6, 1)
    s.wall(1.1, 0.4, 2.6)                     # the ball drops straight down beside this wall
    s.block(0.2, -1.2, 0.3, 0.3)               # the peg the line rests on
    s.block(-0.9, -1.45, 0.3, 0.3)             # a stop under the left arm
    s.cup(2.0, -1.9, 1.3, 0.9)
    s.ball(2.2, -2.15, 1)
    s.wall(3.1, -2.4, 0.4)
    s.stroke(20, [(-1.3, -0.9), (-0.3, -0.9), (0.7, -0.9), (1.7, -0.9)])
    return s


@stage(62)
def s62():
    # Two levers in a row: the ball tips the first line, runs off its end onto the second and tips that
    # one too, which hands it on to the cup.
    s = stagekit.Stage()
    s.floor()
    s.block(-1.85, 2.3, 2.4, 0.3, rot=-12)       # the ball's shelf, down to the right
    s.ball(-2.8, 2.75, 1)
    s.wall(0.0, 1.0, 3.0)                        # the ball drops straight down beside this wall
    s.block(-1.2, 0.0, 0.3, 0.3)                 # the first lever's peg
    s.block(-0.25, -0.45, 0.3, 0.3)              # the first lever comes to rest on this stop
    s.block(-2.2, -0.25, 0.3, 0.3)               # a stop under its left arm
    s.block(-0.3, -1.9, 0.3, 0.3)                # the second lever's peg
    s.block(0.75, -2.35, 0.3, 0.3)               # the second lever comes to rest on this stop
    s.block(-1.3, -2.15, 0.3, 0.3)               # a stop under its left arm
    s.cup(1.75, -3.4, 1.8, 0.9)
    s.ball(2.3, -3.65, 1)
    s.wall(3.1, -3.9, -1.5)
    s.stroke(20, [(-2.4, 0.3), (-1.6, 0.3), (-0.8, 0.3), (0.0, 0.3)])
    s.stroke(40, [(-1.5, -1.6), (-0.7, -1.6), (0.1, -1.6), (0.9, -1.6)])
    return s


@stage(63)
def s63():
    # Steep enough: a square slides only down a steep line; its foot rests against the cup's wall.
    s = stagekit.Stage()
    s.floor()
    s.square(-2.3, 2.6, 1)
    s.block(-2.8, 0.42, 0.7, 0.3)                # the shelf under the chute's top
    s.block(0.65, -2.25, 1.0, 0.3)               # the ledge the chute's foot stands on, against the cup
    s.cup(1.95, -2.5, 1.6, 0.9)
    s.square(2.35, -2.74, 1)
    s.wall(3.1, -2.85, -0.5)
    s.stroke(20, [(-2.60, 0.97), (-2.00, 0.47), (-1.40, -0.03), (-0.80, -0.53), (-0.20, -1.03), (0.40, -1.53), (1.00, -2.03)])
    return s


@stage(64)
def s64():
    # A ramp over the kerb: the ball runs down its road into a kerb it cannot climb; a line leaning from
    # the road onto the kerb lets it jump over, into the cup.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 2.3, 0.5, 0.74)                # the road, down to the right
    s.ball(-2.8, 2.45, 1)
    s.block(0.35, 0.88, 0.3, 0.4)                  # the kerb at the road's end
    s.cup(2.0, -1.3, 1.5, 0.9)
    s.ball(2.4, -1.55, 1)
    s.wall(3.1, -1.75, 1.6)
    s.stroke(20, [(-0.45, 1.3), (0.15, 1.33), (0.75, 1.36)])
    return s


@stage(65)
def s65():
    # Over the belt: the belt runs back towards the gap the ball would fall into; a line from the road's
    # end to the post beyond the belt lets the ball cross above it.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 1.4, -1.2, 0.6)                # the road, down to the right
    s.ball(-2.8, 1.5, 1)
    s.belt(0.1, 0.0, 2.0, -1.2)                  # running to the left, into the gap
    s.block(1.35, 0.45, 0.3, 0.3)                # the post beyond the belt
    s.cup(2.3, -1.0, 1.3, 0.9)
    s.ball(2.6, -1.25, 1)
    s.wall(3.1, -1.45, 1.2)
    s.stroke(20, [(-1.55, 0.85), (-0.55, 0.83), (0.45, 0.81), (1.45, 0.79)])
    return s


@stage(66)
def s66():
    # Hand-off: with the gap in its road closed, the red ball runs into the blue square, pushes it off the
    # ledge into the cup below and drops in after it, where both find their partners.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 2.4, -1.3, 1.7)                # the upper road
    s.ball(-2.8, 2.5, 1)
    slab(s, -0.7, 1.62, 0.6, 1.2)                # the lower road, past the gap
    s.block(1.2, 1.02, 1.2, 0.3, rot=-9)         # the ledge the square waits on
    s.square(1.58, 1.33, 2, rot=-9)
    s.cup(2.1, -1.6, 1.6, 0.9)
    s.ball(1.6, -1.85, 1)
    s.square(2.6, -1.87, 2)
    s.wall(3.1, -2.05, 2.0)
    s.stroke(20, [(-1.5, 1.85), (-0.95, 1.8), (-0.4, 1.75)])
    return s


def main(argv):
    chosen = [int(a) for a in argv] or sorted(STAGES)
    for n in chosen:
        STAGES[n]().save(n)
        print("wrote", n)


if __name__ == "__main__":
    main(sys.argv[1:])
