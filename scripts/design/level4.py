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
    s.block(0.35, 0.95, 0.3, 0.55)               # the kerb at the road's end, higher than a ball can jump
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


@stage(67)
def s67():
    # One lever, two turns: the red ball tips the balanced line to the right and rolls off to its cup;
    # the line swings back and the later blue ball tips it to the left, into the other cup.
    s = stagekit.Stage()
    s.floor()
    slab(s, 3.1, 2.4, 1.15, 1.9)                 # the red ball's short, steep shelf
    s.ball(2.8, 2.65, 1)
    s.wall(0.45, 0.4, 2.6)
    slab(s, -3.1, 2.2, -1.15, 2.0)               # the blue ball's long, gentle shelf
    s.ball(-2.8, 2.42, 2)
    s.wall(-0.45, 0.4, 2.6)
    s.block(0.0, -1.0, 0.3, 0.3)                 # the lever's peg
    s.block(1.25, -1.3, 0.3, 0.3)                # stops under both arms
    s.block(-1.25, -1.3, 0.3, 0.3)
    s.cup(2.4, -2.7, 1.3, 0.9)
    s.ball(2.6, -2.95, 1)
    s.cup(-2.4, -2.7, 1.3, 0.9)
    s.ball(-2.6, -2.95, 2)
    s.wall(3.1, -3.2, -0.8)
    s.wall(-3.1, -3.2, -0.8)
    s.stroke(20, [(-1.5, -0.7), (-0.5, -0.7), (0.5, -0.7), (1.5, -0.7)])
    return s


@stage(68)
def s68():
    # The belt feeds a lever: the belt carries the ball off its end onto the left arm of a balanced line,
    # which tips it back under the belt into the cup.
    s = stagekit.Stage()
    s.floor()
    s.belt(-0.9, 1.0, 3.2, 2.4, rot=-6)          # running to the right, a little downhill
    s.ball(-2.1, 1.55, 1)
    s.wall(-2.75, 1.2, 2.1)                      # the belt's back stop
    s.block(2.2, -0.6, 0.3, 0.3)                 # the lever's peg
    s.block(1.35, -0.95, 0.3, 0.3)               # stops under both arms
    s.block(2.95, -0.95, 0.3, 0.3)
    s.cup(0.35, -2.4, 1.4, 0.9)
    s.ball(-0.05, -2.65, 1)
    s.wall(3.15, -0.7, 1.6, w=0.1)
    s.stroke(20, [(1.2, -0.3), (1.8, -0.3), (2.4, -0.3), (3.0, -0.3)])
    return s


@stage(69)
def s69():
    # Over the kerb and onto the lever: a ramp line takes the ball over the kerb at its road's end, and
    # a balanced line below tips under it into the cup.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 3.3, 0.5, 1.74)                # the road, down to the right
    s.ball(-2.8, 3.45, 1)
    s.block(0.35, 1.88, 0.3, 0.4)                # the kerb at the road's end
    s.wall(1.85, 0.3, 2.6)                       # the ball flies into this wall and drops
    s.block(1.0, -0.6, 0.3, 0.3)                 # the lever's peg
    s.block(-0.05, -0.95, 0.3, 0.3)              # stops under both arms
    s.block(2.05, -0.95, 0.3, 0.3)
    s.cup(2.55, -2.4, 1.2, 0.9)
    s.ball(2.75, -2.65, 1)
    s.wall(3.15, -2.85, -0.3, w=0.1)
    s.stroke(20, [(-0.45, 2.3), (0.15, 2.33), (0.75, 2.36)])
    s.stroke(30, [(-0.2, -0.3), (0.6, -0.3), (1.4, -0.3), (2.2, -0.3)])
    return s


@stage(70)
def s70():
    # Keep them apart: the red ball reaches the narrow shaft first and would sit between the blue pair;
    # a line catches it on the way and takes it to its own cup, and the blue ball drops onto its partner.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 1.3, -1.0, 0.6)                # the red ball's shelf: short and steep
    s.ball(-2.8, 1.45, 1)
    slab(s, 3.1, 1.3, 0.9, 1.0)                  # the blue ball's shelf: long and gentle
    s.ball(2.8, 1.5, 2)
    s.wall(0.0, -0.5, 1.0)                       # each ball drops off its side of this wall
    slab(s, -1.5, -1.5, -0.52, -2.2, h=0.2)      # the funnel over the shaft
    slab(s, 1.5, -1.5, 0.52, -2.2, h=0.2)
    s.wall(-0.38, -4.4, -2.3, w=0.16)            # the shaft: one ball wide
    s.wall(0.38, -4.4, -2.3, w=0.16)
    s.ball(0.0, -4.15, 2)
    s.cup(-2.35, -3.2, 1.3, 0.9)
    s.ball(-2.55, -3.45, 1)
    s.wall(-3.1, -3.4, 0.6)
    s.wall(3.1, -1.0, 1.6)
    s.block(-2.2, -1.65, 0.5, 0.2)               # pegs for the catching line's ends
    s.block(-0.2, -1.3, 0.2, 0.2)
    s.stroke(20, [(-0.05, -1.05), (-0.8, -1.18), (-1.6, -1.32), (-2.35, -1.45)])
    return s


@stage(71)
def s71():
    # The hooks hand over a square: the hooks push the square off their belt's end, and only a steep line
    # lets it slide on into the cup across the board.
    s = stagekit.Stage()
    s.floor()
    s.hook(0.6, 2.0, 3.6, 0.8)
    s.square(1.6, 2.4, 1)
    s.wall(2.75, 2.0, 2.9)
    s.block(-2.8, 0.75, 0.6, 0.3)                # the shelf under the chute's top
    s.block(0.95, -2.5, 1.0, 0.3)                # the ledge the chute's foot stands on, against the cup
    s.cup(2.25, -2.75, 1.3, 0.9)
    s.square(2.5, -2.99, 1)
    s.wall(3.1, -3.2, -1.0)
    s.stroke(20, [(-2.70, 1.25), (-2.10, 0.75), (-1.50, 0.25), (-0.90, -0.25), (-0.30, -0.75), (0.30, -1.25), (0.90, -1.75), (1.50, -2.25)])
    return s


@stage(72)
def s72():
    # Over the belt and onto the lever: a line carries the ball over the belt that runs back, it drops
    # off the wall beyond onto a balanced line that tips it back under the belt into the cup.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 2.6, -1.2, 1.8)                # the road, down to the right
    s.ball(-2.8, 2.7, 1)
    s.belt(0.1, 1.2, 2.0, -1.2)                  # running to the left, into the gap
    s.block(1.35, 1.65, 0.3, 0.3)                # the post beyond the belt
    s.wall(2.3, 0.6, 2.6)                        # the ball flies into this wall and drops
    s.block(2.5, -0.6, 0.3, 0.3)                 # the lever's peg
    s.block(1.55, -0.95, 0.3, 0.3)               # stops under both arms
    s.block(2.95, -0.95, 0.3, 0.3)
    s.cup(0.45, -2.4, 1.6, 0.9)
    s.ball(0.1, -2.65, 1)
    s.wall(3.15, -1.0, 0.4, w=0.1)
    s.stroke(20, [(-1.55, 2.05), (-0.55, 2.03), (0.45, 2.01), (1.45, 1.99)])
    s.stroke(30, [(1.3, -0.3), (1.95, -0.3), (2.6, -0.3), (3.05, -0.3)])
    return s


@stage(73)
def s73():
    # Push, then slide: the red ball pushes the blue square off its ledge; a steep line catches the square
    # and slides it into the cup, and the red ball rolls down after it to its own partner there.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 3.1, -1.3, 2.4)                # the red ball's road
    s.ball(-2.8, 3.2, 1)
    slab(s, -1.3, 2.4, -0.6, 2.3)                # the ledge the square waits on
    s.square(-0.82, 2.55, 2, rot=-8)
    s.block(-1.6, 1.0, 1.0, 0.3)                 # the shelf under the chute's top
    s.block(1.4, -1.17, 0.8, 0.3)                # the ledge the chute's foot stands on, against the cup
    s.cup(2.45, -1.42, 1.3, 0.9)
    s.ball(2.25, -1.64, 1)
    s.square(2.7, -1.66, 2)
    s.wall(3.0, -1.85, 1.0)                      # high behind the cup
    s.stroke(20, [(-2.0, 2.05), (-1.40, 1.55), (-0.80, 1.05), (-0.20, 0.55), (0.40, 0.05), (1.00, -0.45), (1.45, -0.83)])
    return s


@stage(74)
def s74():
    # Two levers face to face: each ball drops on the inner arm of its own balanced line, and both lines
    # tip inwards, into the one cup in the middle where both partners wait.
    s = stagekit.Stage()
    s.floor()
    for side, group in ((-1, 1), (1, 2)):
        slab(s, 3.1 * side, 2.5, 1.75 * side, 2.2)   # each ball's shelf, down towards the middle
        s.ball(2.85 * side, 2.7, group)
        s.wall(1.15 * side, 0.6, 2.9)                # it drops beside this wall
        s.block(2.15 * side, -0.6, 0.3, 0.3)         # the lever's peg
        s.block(2.95 * side, -0.95, 0.3, 0.3)        # stops under both arms
        s.block(1.25 * side, -0.95, 0.3, 0.3)
    s.cup(0.0, -2.4, 1.3, 0.9)
    s.ball(0.24, -2.65, 1)                       # each partner on the far side: the balls cross as they land
    s.ball(-0.24, -2.65, 2)
    s.stroke(20, [(-3.05, -0.3), (-2.35, -0.3), (-1.65, -0.3), (-1.05, -0.3)])
    s.stroke(30, [(3.05, -0.3), (2.35, -0.3), (1.65, -0.3), (1.05, -0.3)])
    return s


@stage(75)
def s75():
    # Over the kerb and into the square: with a ramp over the kerb the red ball lands on the lower ledge,
    # pushes the blue square off its end into the cup and drops in after it.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 2.9, 0.2, 1.44)                # the road, down to the right
    s.ball(-2.8, 3.05, 1)
    s.block(0.05, 1.65, 0.3, 0.55)               # the kerb at the road's end
    slab(s, 0.6, 0.75, 2.1, 0.43)                # the lower ledge
    s.square(1.95, 0.68, 2, rot=-12)
    s.cup(2.35, -1.6, 1.4, 0.9)
    s.ball(1.95, -1.85, 1)
    s.square(2.75, -1.87, 2)
    s.wall(3.1, -2.05, 2.0)
    s.stroke(20, [(-0.75, 2.0), (-0.15, 2.1), (0.45, 2.2)])
    return s


@stage(76)
def s76():
    # Kept apart, and over the kerb: as in the shaft before, the red ball must be caught on its way; now
    # the blue ball also needs a ramp over the kerb at its shelf's end.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 1.3, -1.0, 0.6)                # the red ball's shelf: short and steep
    s.ball(-2.8, 1.45, 1)
    slab(s, 3.1, 2.5, 0.7, 1.3)                  # the blue ball's shelf, with a kerb at its end
    s.ball(2.8, 2.7, 2)
    s.block(0.85, 1.55, 0.3, 0.5)
    s.wall(0.0, -0.5, 1.0)                       # each ball drops off its side of this wall
    slab(s, -1.5, -1.5, -0.52, -2.2, h=0.2)      # the funnel over the shaft
    slab(s, 1.5, -1.5, 0.52, -2.2, h=0.2)
    s.wall(-0.38, -4.4, -2.3, w=0.16)            # the shaft: one ball wide
    s.wall(0.38, -4.4, -2.3, w=0.16)
    s.ball(0.0, -4.15, 2)
    s.cup(-2.35, -3.2, 1.3, 0.9)
    s.ball(-2.55, -3.45, 1)
    s.wall(-3.1, -3.4, 0.6)
    s.wall(3.1, -1.0, 1.6)
    s.wall(0.0, 1.0, 2.2)                        # the blue ball flies off the kerb into this wall
    s.block(-2.2, -1.65, 0.5, 0.2)               # pegs for the catching line's ends
    s.block(-0.2, -1.3, 0.2, 0.2)
    s.stroke(20, [(-0.05, -1.05), (-0.8, -1.18), (-1.6, -1.32), (-2.35, -1.45)])
    s.stroke(30, [(1.75, 1.98), (1.25, 1.9), (0.75, 1.95)])
    return s


@stage(77)
def s77():
    # Over the belt and into the square: a line carries the red ball over the belt that runs back; on the
    # ledge beyond it pushes the blue square off into the cup and follows it; the yellow pair meets alone.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 1.4, -1.2, 0.6)                # the road, down to the right
    s.ball(-2.8, 1.5, 1)
    s.belt(-0.05, 0.0, 1.5, -1.2)                 # running to the left, into the gap
    s.block(1.35, 0.15, 1.1, 0.3)                # the ledge beyond the belt
    s.square(1.72, 0.51, 2)
    s.cup(2.35, -1.1, 1.5, 0.9)
    s.square(1.9, -1.34, 2)
    s.ball(2.75, -1.35, 1)
    s.wall(3.1, -1.55, 1.4)
    s.cup(-1.6, -3.4, 1.4, 0.9)                  # the yellow pair meets by itself
    s.ball(-1.8, -3.65, 3)
    s.ball(-1.4, -3.65, 3)
    s.stroke(20, [(-1.6, 0.86), (-0.7, 0.75), (0.2, 0.64), (1.1, 0.53)])
    return s


@stage(78)
def s78():
    # Both ways into one cup: a steep line slides the blue square in from the left, a lever tips the red
    # ball in from the right; the yellow pair below meets by itself.
    s = stagekit.Stage()
    s.floor()
    s.square(-2.3, 1.4, 2)
    s.block(-2.95, -0.55, 0.5, 0.3)              # the shelf under the chute's top
    s.block(-1.05, -2.15, 0.9, 0.3)              # the ledge the chute's foot stands on, against the cup
    s.cup(0.4, -2.4, 1.8, 0.9)
    s.square(0.3, -2.64, 2)
    s.ball(0.95, -2.65, 1)
    slab(s, 3.1, 2.4, 2.1, 2.1)                  # the red ball's shelf, down to the left
    s.ball(2.85, 2.6, 1)
    s.wall(1.45, 0.4, 2.8)                       # it drops beside this wall
    s.block(2.3, -1.2, 0.3, 0.3)                 # the lever's peg
    s.block(1.65, -1.5, 0.3, 0.3)                # stops under both arms
    s.block(2.95, -1.5, 0.3, 0.3)
    s.cup(2.2, -3.8, 1.4, 0.9)                   # the yellow pair meets by itself
    s.ball(2.0, -4.05, 3)
    s.ball(2.4, -4.05, 3)
    s.stroke(20, [(-2.85, 0.00), (-2.31, -0.45), (-1.78, -0.90), (-1.24, -1.35), (-0.70, -1.80)])
    s.stroke(30, [(3.05, -0.9), (2.55, -0.9), (2.05, -0.9), (1.55, -0.9)])
    return s


@stage(79)
def s79():
    # Three lines for two shapes: the red ball crosses the belt on one line and comes back under it on
    # another; a third, steep one slides the blue square down into the same cup.
    s = stagekit.Stage()
    s.floor()
    slab(s, -3.1, 2.6, -1.2, 1.8)                # the road, down to the right
    s.ball(-2.8, 2.7, 1)
    s.belt(0.1, 1.2, 2.0, -1.2)                  # running to the left, into the gap
    s.block(1.35, 1.65, 0.3, 0.3)                # the post beyond the belt
    s.wall(2.3, 0.6, 2.6)                        # the ball flies into this wall and drops
    s.block(2.5, -0.6, 0.3, 0.3)                 # the lever's peg
    s.block(1.55, -0.95, 0.3, 0.3)               # stops under both arms
    s.block(2.95, -0.95, 0.3, 0.3)
    s.cup(0.45, -2.4, 1.6, 0.9)
    s.ball(0.0, -2.65, 1)
    s.square(0.65, -2.64, 2)
    s.square(-2.2, 1.0, 2)                       # the blue square floats under the road
    s.block(-3.0, -0.3, 0.4, 0.3)                # the shelf under the steep line's top
    s.block(-0.775, -2.15, 0.85, 0.3)            # the ledge its foot stands on, against the cup
    s.wall(3.15, -1.0, 0.4, w=0.1)
    s.stroke(20, [(-2.90, 0.17), (-2.31, -0.32), (-1.72, -0.81), (-1.14, -1.31), (-0.55, -1.80)])
    s.stroke(32, [(-1.55, 2.05), (-0.55, 2.03), (0.45, 2.01), (1.45, 1.99)])
    s.stroke(44, [(1.3, -0.3), (1.95, -0.3), (2.6, -0.3), (3.05, -0.3)])
    return s



@stage(80)
def s80():
    # Two shapes, two devices, one crowded board: the hooks throw the blue square onto a steep line across
    # the board; under that line a lever tips the red ball into its cup; the yellow pair meets alone.
    s = stagekit.Stage()
    s.floor()
    s.hook(0.6, 2.0, 3.6, 0.8)
    s.square(1.6, 2.4, 2)
    s.wall(2.75, 2.0, 2.9)
    s.block(-2.6, 0.55, 0.8, 0.3)                # the shelf under the chute's top
    s.block(0.95, -2.5, 1.0, 0.3)                # the ledge the chute's foot stands on, against the cup
    s.cup(2.25, -2.75, 1.3, 0.9)
    s.square(2.5, -2.99, 2)
    s.wall(3.1, -3.2, -1.0)
    s.wall(-3.1, -2.6, 2.6)
    slab(s, -2.95, -0.2, -1.75, -0.45)           # the red ball's shelf, under the steep line
    s.ball(-2.75, 0.0, 1)
    s.wall(-1.1, -1.8, -0.25)                    # it drops beside this wall
    s.block(-1.95, -3.2, 0.3, 0.3)               # the lever's peg
    s.block(-2.75, -3.5, 0.3, 0.3)               # stops under both arms
    s.block(-1.15, -3.5, 0.3, 0.3)
    s.cup(-0.3, -3.95, 1.1, 0.9)
    s.ball(-0.15, -4.2, 1)
    s.cup(1.6, -3.95, 1.2, 0.9)                  # the yellow pair meets by itself
    s.ball(1.4, -4.2, 3)
    s.ball(1.8, -4.2, 3)
    s.stroke(20, [(-2.9, 1.42), (-2.70, 1.25), (-2.10, 0.75), (-1.50, 0.25), (-0.90, -0.25), (-0.30, -0.75), (0.30, -1.25), (0.90, -1.75), (1.50, -2.25)])
    s.stroke(40, [(-2.75, -2.9), (-2.1, -2.9), (-1.45, -2.9), (-0.95, -2.9)])
    return s



def main(argv):
    chosen = [int(a) for a in argv] or sorted(STAGES)
    for n in chosen:
        STAGES[n]().save(n)
        print("wrote", n)


if __name__ == "__main__":
    main(sys.argv[1:])
