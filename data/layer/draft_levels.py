#!/usr/bin/env python3
"""Drafts the eighty level maps (tile101.tmx .. tile420.tmx), then plays every draft with a
greedy digger to check it and estimate a clock; with --game, the game's own look-ahead autoplay
plays it too, and a draft stands only once that digs it out within the estimate on most seeds.
The clocks in ../leveldata.txt are not written here: scripts/levelcheck --set-clocks sets them
from the human strategy's rounds (DESIGN.md).

The committed maps are the levels: once a map has been touched in Tiled, do not run this
script over it again (use --only to redraft single levels, --ease to lighten one). See DESIGN.md
for the ideas.

  draft_levels.py                  redraft all maps, print a table
  draft_levels.py --only 205,317   redraft just these
  draft_levels.py --check          draft nothing; play the committed maps and print the table
  draft_levels.py --game ../../build --only 317
                                   judge the drafts (or with --check the committed maps) in
                                   the built game as well
  draft_levels.py --ease 420=skills:2,pockets:40
                                   lighten a committed map (see ease())
"""
import argparse
import json
import multiprocessing
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "leveldata.txt")
COLS = 8
CELL = 60
FLOOR = 3           # the last rows of every map: never dug
TOP_OPEN = 6        # rows 0..5 hold the first gems
UNBREAKABLE = 100

# Tile types of the map objects.
STONE, GOLD, SKILL, STAR, IRON, FIND = 1, 2, 3, 4, 6, 7
# Skill of each colour, as the board ties them.
COLOUR_SKILL = {"green": 0, "blue": 1, "yellow": 2, "red": 3, "purple": 4}
# Board order of the colours (the gem list is built red, blue, green, yellow, purple).
SPECIES_ORDER = ["red", "blue", "green", "yellow", "purple"]
# Ground tile ids of the builder's tilesets (gid = id + 1).
EARTH, PEBBLES, MOTIF, DEEP, DEEP_PEBBLES, ROCKY, SURFACE, BEDROCK = range(8)

PLACES = [
    # name, rows of layer 1 and layer 20, and what the place is about (see DESIGN.md).
    ("Maya", 18, 26),
    ("Huaxia", 20, 28),
    ("Greece", 23, 31),
    ("Egypt", 25, 33),
]


class Obj:
    def __init__(self, kind, row, col, hp=0, skill=0, prob=0, size=1):
        self.kind, self.row, self.col = kind, row, col  # row/col: bottom-left cell
        self.hp, self.skill, self.prob, self.size = hp, skill, prob, size

    def cells(self):
        return [(self.row - dr, self.col + dc) for dr in range(self.size) for dc in range(self.size)]


class Level:
    def __init__(self, place, layer, rows):
        self.place, self.layer, self.rows = place, layer, rows
        self.ground = [[True] * COLS for _ in range(rows)]
        self.objs = []
        self.tiles = None

    def at(self, r, c):
        for o in self.objs:
            if (r, c) in o.cells():
                return o
        return None


# ---------------------------------------------------------------- the level table

def read_table():
    places, current = [], None
    with open(TABLE) as f:
        for line in f:
            words = line.split("#")[0].split()
            if not words:
                continue
            if words[0] == "place":
                current = []
                places.append(current)
            else:
                current.append({"time": int(words[1]), "colours": words[2:]})
    return places


# ---------------------------------------------------------------- drafting

def depth_of(place, layer):
    return (place * 20 + layer) / 79.0


def free_cell(lv, r, c):
    return 0 <= c < COLS and TOP_OPEN < r < lv.rows - FLOOR and lv.ground[r][c] and lv.at(r, c) is None


def place_star(lv, rng, row_lo, row_hi):
    if row_hi < row_lo:
        return False
    for _ in range(200):
        r = rng.randint(row_lo, row_hi)
        c = rng.randint(0, COLS - 2)
        cells = [(r, c), (r, c + 1), (r - 1, c), (r - 1, c + 1)]
        if all(free_cell(lv, rr, cc) for rr, cc in cells):
            lv.objs.append(Obj(STAR, r, c, size=2))
            return True
    return False


def room_for_wall(lv, r, c, partner=None):
    # Ground under an unbreakable stone is dug from the side only until the stone scrolls away
    # eight rows later: keep the columns beside it free of walls over that stretch, and never
    # stack walls in one column.
    for rr in range(r - 8, r + 9):
        for cc in (c - 1, c, c + 1):
            if cc == partner:
                continue
            o = lv.at(rr, cc)
            if o and o.kind == STONE and o.hp == UNBREAKABLE:
                return False
    return free_cell(lv, r, c)


def draft(place, layer, colours, seed_bump=0):
    rng = random.Random(1000 * place + 37 * layer + 7919 * seed_bump)
    name, rows_first, rows_last = PLACES[place]
    t = layer / 19.0
    d = depth_of(place, layer)
    rows = round(rows_first + (rows_last - rows_first) * t)
    lv = Level(place, layer, rows)
    for r in range(TOP_OPEN):
        lv.ground[r] = [False] * COLS
    skills = sorted({COLOUR_SKILL[c] for c in colours})
    body_lo, body_hi = TOP_OPEN + 1, rows - FLOOR - 1

    if place == 0 and layer == 0:
        tutorial_top(lv)
    else:
        # A ragged surface: a few columns open one row deeper.
        for c in rng.sample(range(COLS), rng.randint(1, 3)):
            lv.ground[TOP_OPEN][c] = False

    # Three stars, spread over the depth.
    thirds = (body_hi - body_lo) / 3.0
    for k in range(3):
        lo = int(body_lo + 2 + k * thirds)
        hi = max(lo, int(body_lo + (k + 1) * thirds) - 1)
        if not (place_star(lv, rng, lo, min(hi, body_hi - 2)) or place_star(lv, rng, body_lo + 2, body_hi - 2)):
            return None

    # Path-shaping unbreakable stones: never more than two side by side, so every column under
    # them keeps a digging neighbour.
    walls = [0, 1, 2, 3][place] + int(layer * [0.1, 0.15, 0.2, 0.25][place])
    for _ in range(walls):
        r = rng.randint(body_lo + 2, body_hi - 1)
        if place == 2:  # Greece: standing columns, two high
            c = rng.randint(1, COLS - 2)
            if room_for_wall(lv, r, c) and free_cell(lv, r + 1, c) and r + 1 <= body_hi:
                lv.objs.append(Obj(STONE, r, c, hp=UNBREAKABLE))
                lv.objs.append(Obj(STONE, r + 1, c, hp=UNBREAKABLE))
        elif place == 3:  # Egypt: lintels, two wide, staggered
            c = rng.choice([1, 2, 4, 5])
            if room_for_wall(lv, r, c, c + 1) and room_for_wall(lv, r, c + 1, c):
                lv.objs.append(Obj(STONE, r, c, hp=UNBREAKABLE))
                lv.objs.append(Obj(STONE, r, c + 1, hp=UNBREAKABLE))
        else:
            c = rng.randint(1, COLS - 2)
            if room_for_wall(lv, r, c):
                lv.objs.append(Obj(STONE, r, c, hp=UNBREAKABLE))

    # Iron: from the second place on; it yields only to skills, but never holds up a row.
    irons = 0 if place == 0 else int(1 + 4 * d + layer * 0.1)
    for _ in range(irons):
        r, c = rng.randint(body_lo + 1, body_hi), rng.randint(0, COLS - 1)
        if free_cell(lv, r, c):
            lv.objs.append(Obj(IRON, r, c))

    # Stones: more and harder with depth; each place has its own top hit points.
    hp_top = [1 if layer < 8 else 2, 2 if layer < 10 else 3, 3, 3][place]
    stones = int(rows * (0.15 + 0.45 * d))
    for _ in range(stones):
        r, c = rng.randint(body_lo, body_hi), rng.randint(0, COLS - 1)
        if free_cell(lv, r, c):
            hp = min(hp_top, 1 + int(rng.random() * (1 + 2.2 * d + 0.6 * t)))
            lv.objs.append(Obj(STONE, r, c, hp=hp))

    # Gold in short veins.
    for _ in range(2 + place + layer // 7):
        r, c = rng.randint(body_lo, body_hi), rng.randint(0, COLS - 1)
        for k in range(rng.randint(1, 3)):
            cc = c + k
            if free_cell(lv, r, cc):
                lv.objs.append(Obj(GOLD, r, cc, hp=rng.randint(1, min(3, 1 + place + layer // 10))))

    # Buried skills of the layer's own colours.
    wanted, placed = 1 + (layer + place) // 8, 0
    for _ in range(200):
        if placed == wanted:
            break
        r, c = rng.randint(body_lo + 1, body_hi), rng.randint(0, COLS - 1)
        if free_cell(lv, r, c):
            lv.objs.append(Obj(SKILL, r, c, skill=rng.choice(skills)))
            placed += 1
    if placed == 0:
        return None

    # Unknown finds, likelier to appraise into a treasure the deeper they lie.
    finds = 1 + (1 if layer >= 10 else 0)
    for k in range(finds):
        for _ in range(100):
            r = rng.randint(body_lo + (body_hi - body_lo) // 2 * k, body_hi)
            c = rng.randint(0, COLS - 1)
            if free_cell(lv, r, c):
                prob = min(90, 12 + int(66 * d) - 3 * k)
                lv.objs.append(Obj(FIND, r, c, prob=prob))
                break

    # Open pockets below the first view, fewer deeper down.
    pockets = max(0, int([6, 4, 3, 2][place] - layer * [0.15, 0.12, 0.12, 0.1][place]))
    for _ in range(pockets):
        r, c = rng.randint(12, body_hi), rng.randint(0, COLS - 1)
        if free_cell(lv, r, c) and lv.at(r - 1, c) is None:
            lv.ground[r][c] = False

    paint(lv, rng)
    return lv


def tutorial_top(lv):
    # The first level's opening board, which the tutorial's fixed gems and steps rely on:
    # columns 2-4 end on row 5 (row of three, then the square above it), columns 0 and 7 on
    # row 7 (the single gem and the pair), and the pair's and the single's removal wakes the
    # two lasers buried at (7, 1) and (7, 6).
    for c in (0, 1, 6, 7):
        lv.ground[6][c] = False
    for c in (0, 7):
        lv.ground[7][c] = False
    lv.objs.append(Obj(SKILL, 7, 1, skill=1))
    lv.objs.append(Obj(SKILL, 7, 6, skill=2))
    # Rows 7 to 10 stay free of other pieces so that the steps play the same on every seed.
    for r in range(7, 11):
        for c in range(COLS):
            if lv.ground[r][c] and lv.at(r, c) is None:
                lv.objs.append(Obj(5, r, c))  # placeholder, dropped below


def paint(lv, rng):
    lv.objs = [o for o in lv.objs if o.kind != 5]
    rows = lv.rows
    tiles = [[0] * COLS for _ in range(rows)]
    for r in range(rows):
        for c in range(COLS):
            if not lv.ground[r][c]:
                continue
            if r >= rows - FLOOR:
                tid = BEDROCK
            elif r == 0 or not lv.ground[r - 1][c]:
                tid = SURFACE if r <= TOP_OPEN + 1 else EARTH
            elif r < rows * 0.55:
                tid = rng.choice([EARTH, EARTH, EARTH, PEBBLES, MOTIF])
            else:
                tid = rng.choice([DEEP, DEEP, DEEP_PEBBLES])
            o = lv.at(r, c)
            if o and o.kind == STONE and o.hp == UNBREAKABLE:
                tid = ROCKY
            tiles[r][c] = tid + 1
    lv.tiles = tiles


# ---------------------------------------------------------------- maps on disk

def map_name(place, layer):
    return "tile%d%02d.tmx" % (place + 1, layer + 1) if layer >= 9 else "tile%d0%d.tmx" % (place + 1, layer + 1)


KIND_NAMES = {STONE: "stone", GOLD: "gold", SKILL: "skill", STAR: "star", IRON: "iron", FIND: "find"}


def write_map(lv, path):
    rows = lv.rows
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
           'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="3" nextobjectid="%d">'
           % (COLS, rows, CELL, CELL, len(lv.objs) + 1),
           ' <tileset firstgid="1" source="tiles%d.tsx"/>' % (lv.place + 1),
           ' <layer id="1" name="background" width="%d" height="%d">' % (COLS, rows),
           '  <data encoding="csv">']
    csv = []
    for r in range(rows):
        csv.append(",".join(str(g) for g in lv.tiles[r]) + ("," if r < rows - 1 else ""))
    out.append("\n".join(csv))
    out.append("</data>")
    out.append(" </layer>")
    out.append(' <objectgroup id="2" name="object1">')
    order = sorted(lv.objs, key=lambda o: (o.row, o.col))
    for i, o in enumerate(order, 1):
        size = CELL * o.size
        y = (o.row + 1) * CELL - size  # top edge, y down
        out.append('  <object id="%d" name="%s" type="%d" x="%d" y="%d" width="%d" height="%d">'
                   % (i, KIND_NAMES[o.kind], o.kind, o.col * CELL, y, size, size))
        props = [("hp", o.hp if o.kind in (STONE, GOLD, STAR) else 0)]
        props.append(("probability", o.prob))
        props.append(("skill_type", o.skill))
        out.append("   <properties>")
        for k, v in props:
            out.append('    <property name="%s" type="int" value="%d"/>' % (k, v))
        out.append("   </properties>")
        out.append("  </object>")
    out.append(" </objectgroup>")
    out.append("</map>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def read_map(path, place, layer):
    root = ET.parse(path).getroot()
    rows = int(root.get("height"))
    lv = Level(place, layer, rows)
    data = root.find("layer/data").text
    gids = [int(x) for x in data.replace("\n", "").split(",") if x.strip()]
    lv.tiles = [gids[r * COLS:(r + 1) * COLS] for r in range(rows)]
    lv.ground = [[g != 0 for g in row] for row in lv.tiles]
    for ob in root.iter("object"):
        props = {p.get("name"): int(p.get("value")) for p in ob.iter("property")}
        size = int(float(ob.get("width", CELL))) // CELL
        row = (int(float(ob.get("y"))) + int(float(ob.get("height", CELL)))) // CELL - 1
        lv.objs.append(Obj(int(ob.get("type")), row, int(float(ob.get("x"))) // CELL, props.get("hp", 0),
                           props.get("skill_type", 0), props.get("probability", 0), size))
    return lv


# ---------------------------------------------------------------- playing a draft

class Board:
    """The round's digging rules, enough of them to play a level out: groups, damage beside and
    below, falling ground and pieces, refill, the two-row scroll and the end of the level."""

    DAMAGE = {0: 0, 1: 3, 2: 3, 3: 2, 4: 2, 5: 2}

    def __init__(self, lv, n_colours, rng):
        self.rows, self.rng, self.n = lv.rows, rng, n_colours
        self.gid = [[1 if g else 0 for g in row] for row in lv.ground]
        self.tile = {}     # resting cell -> piece dict (stars by their corner)
        for o in lv.objs:
            self.tile[(o.row, o.col)] = {"kind": o.kind, "hp": o.hp, "skill": o.skill, "size": o.size,
                                         "active": False}
        self.gem = {}
        self.u = -3
        self.stars = self.finds = 0
        self.won = False
        for c in range(COLS):
            last = min(self.u + 13, self.rows - 1)
            r = last
            while r >= 0 and self.gid[r][c]:
                r -= 1
            for rr in range(r, -1, -1):
                self.gem[(rr, c)] = rng.randrange(self.n)

    def inside(self, r, c):
        return 0 <= r < self.rows and 0 <= c < COLS

    def star_at(self, r, c):
        for (tr, tc), t in self.tile.items():
            if t["kind"] == STAR and tr - t["size"] < r <= tr and tc <= c < tc + t["size"]:
                return (tr, tc)
        return None

    def arrive_bottom(self, r, c):
        if r >= self.rows - FLOOR:
            return True
        b = self.u + 12
        if not self.inside(b, c):
            return True
        return self.gid[b][c] == 0 and (b, c) not in self.tile

    def hit(self, r, c, dmg, by_skill=False):
        if not self.inside(r, c) or self.gid[r][c] == 0:
            return False
        key = self.star_at(r, c) or ((r, c) if (r, c) in self.tile else None)
        if key is None:
            self.gid[r][c] = 0
            return False
        t = self.tile[key]
        k = t["kind"]
        if k in (STONE, GOLD):
            if t["hp"] == UNBREAKABLE:
                return True
            t["hp"] -= dmg
            if t["hp"] < 1:
                del self.tile[key]
                if t["hp"] < 0:
                    self.gid[r][c] = 0
                    return False
            return True
        if k == SKILL:
            if t["active"]:
                return False
            t["active"] = True
            self.gid[r][c] = 0
            return True
        if k == STAR:
            if dmg > 1:
                tr, tc = key
                for rr in range(tr - t["size"] + 1, tr + 1):
                    for cc in range(tc, tc + t["size"]):
                        if self.inside(rr, cc) and rr - self.u < 13:
                            self.gid[rr][cc] = 0
            del self.tile[key]
            self.stars += 1
            return True
        if k == IRON:
            if by_skill:
                self.gid[r][c] = 0
                del self.tile[key]
            return False
        if k == FIND:
            if dmg > 1:
                self.gid[r][c] = 0
            del self.tile[key]
            self.finds += 1
            return False
        return False

    def active_skill(self, r, c):
        t = self.tile.get((r, c))
        return t if t and t["kind"] == SKILL and t["active"] else None

    def settle(self):
        for c in range(COLS):
            hole = None
            for k in range(12, -1, -1):
                r = self.u + k
                if not self.inside(r, c):
                    continue
                if self.gid[r][c] == 0 and not self.active_skill(r, c):
                    if (r, c) in self.gem:
                        if hole is not None:
                            self.gem[(hole, c)] = self.gem.pop((r, c))
                            hole -= 1
                    elif hole is None:
                        hole = r
                elif hole is not None:
                    t = self.tile.get((r, c))
                    if self.gid[r][c] == 0:  # an active skill falls like a gem
                        self.tile[(hole, c)] = self.tile.pop((r, c))
                    elif t and t["kind"] == STONE and t["hp"] == UNBREAKABLE:
                        hole = None
                        continue
                    else:
                        self.gid[hole][c], self.gid[r][c] = self.gid[r][c], 0
                        if t:
                            self.tile[(hole, c)] = self.tile.pop((r, c))
                    hole -= 1
            if hole is not None:
                for j in range(hole, self.u + 2, -1):
                    self.gem[(j, c)] = self.rng.randrange(self.n)

    def dug_out(self, r):
        for c in range(COLS):
            if self.gid[r][c] == 0:
                continue
            t = self.tile.get((r, c))
            if t and ((t["kind"] == STONE and t["hp"] == UNBREAKABLE) or (t["kind"] == IRON and r < self.rows - FLOOR)):
                continue
            return False
        return True

    def check_bottom(self):
        a = self.u + 10
        if a < 0 or a >= self.rows:
            return
        dug = self.dug_out(a)
        if a >= self.rows - 6 and self.rows % 2 == 0:
            if self.dug_out(a + 1):
                self.won = True
            return
        if dug:
            if a >= self.rows - 4:
                self.won = True
                return
            self.u += 2
            for i in (self.u + 1, self.u + 2):
                for j in range(COLS):
                    if not self.inside(i, j):
                        continue
                    if self.gid[i][j]:
                        self.tile.pop((i, j), None)
                        self.gid[i][j] = 0
                    else:
                        self.tile.pop((i, j), None)
                        self.gem.pop((i, j), None)
            self.settle()

    def group(self, r, c):
        colour, seen, todo = self.gem[(r, c)], {(r, c)}, [(r, c)]
        while todo:
            rr, cc = todo.pop()
            for n in ((rr, cc - 1), (rr, cc + 1), (rr - 1, cc), (rr + 1, cc)):
                if n not in seen and self.gem.get(n) == colour:
                    seen.add(n)
                    todo.append(n)
        return seen

    def hit_values(self):
        """What removing the gem in each cell would dig, for this move. A player works on the row
        that lets the map scroll; deeper ground can wait."""
        a = self.u + 10
        stars = {}
        for (tr, tc), t in self.tile.items():
            if t["kind"] == STAR:
                for rr in range(tr - t["size"] + 1, tr + 1):
                    for cc in range(tc, tc + t["size"]):
                        stars[(rr, cc)] = True
        worth = {}
        for rr in range(max(self.u, 0), min(self.rows, self.u + 13)):
            for cc in range(COLS):
                if self.gid[rr][cc] == 0:
                    continue
                t = self.tile.get((rr, cc))
                w = 8.0 if rr == a or (rr == a + 1 and self.rows % 2 == 0) else (1.5 if rr < a else 0.3)
                if (rr, cc) in stars:
                    w = 12
                elif t is None:
                    pass
                elif t["kind"] == SKILL:
                    w = 4
                elif t["kind"] in (STONE, GOLD):
                    w = 0 if t["hp"] == UNBREAKABLE else 0.8 * w
                elif t["kind"] == FIND:
                    w = 2
                elif t["kind"] == IRON:
                    w = 0
                worth[(rr, cc)] = w
        per_gem = {}
        for (r, c) in self.gem:
            v = worth.get((r, c - 1), 0) + worth.get((r, c + 1), 0)
            if not self.arrive_bottom(r + 1, c):
                v += worth.get((r + 1, c), 0)
            # Nothing to dig: clear low down, where new colours then fall beside the ground.
            per_gem[(r, c)] = v + 0.02 * r + 0.01
        return per_gem

    def remove(self, cells):
        for cell in cells:
            del self.gem[cell]
        for r, c in cells:
            self.hit(r, c - 1, 1)
            self.hit(r, c + 1, 1)
            if not self.arrive_bottom(r + 1, c):
                self.hit(r + 1, c, 1)
        self.settle()
        self.check_bottom()

    def release(self, r, c):
        t = self.tile.pop((r, c))
        kind, d = t["skill"], self.DAMAGE[t["skill"]]
        # The cell the skill sat in is open; put it back in the list until the blast is done.
        gone = set()

        def beam(cells):
            for rr, cc in cells:
                if (rr, cc) in self.gem:
                    gone.add((rr, cc))
                elif self.hit(rr, cc, d, True):
                    break

        def bomb():
            for rr in range(r - 1, r + 2):
                for cc in range(c - 1, c + 2):
                    if (rr, cc) == (r, c) or rr >= self.rows - FLOOR or rr >= self.u + 13 or not self.inside(rr, cc):
                        continue
                    if (rr, cc) in self.gem:
                        gone.add((rr, cc))
                    else:
                        self.hit(rr, cc, d, True)

        if kind in (2, 4):
            beam([(r, cc) for cc in range(c - 1, -1, -1)])
            beam([(r, cc) for cc in range(c + 1, COLS)])
        if kind in (1, 4):
            beam([(rr, c) for rr in range(r - 1, max(self.u, 0) - 1, -1)])
            beam([(rr, c) for rr in range(r + 1, min(self.u + 13, self.rows - FLOOR))])
        if kind == 3:
            for _ in range(3):
                bomb()
        if kind == 5:
            bomb()
        for cell in gone:
            self.gem.pop(cell, None)
        self.settle()
        self.check_bottom()

    def move(self):
        """One tap (or two for a pair joined to a single). Returns the taps used, 0 when stuck."""
        for (r, c), t in list(self.tile.items()):
            if t["kind"] == SKILL and t["active"] and t["skill"] != 0:
                self.release(r, c)
                return 1
            if t["kind"] == SKILL and t["active"]:
                del self.tile[(r, c)]  # a recolour: spent without counting it here
        seen, best, small = set(), None, {}
        worth = self.hit_values()
        lo, hi = max(self.u + 3, 0), self.u + 12
        for (r, c) in list(self.gem):
            if (r, c) in seen or not lo <= r <= hi:
                continue
            g = self.group(r, c)
            seen |= g
            if len(g) >= 3:
                v = sum(worth[x] for x in g)
                if best is None or v > best[0]:
                    best = (v, g, 1)
            else:
                small.setdefault(self.gem[(r, c)], []).append(g)
        # A pair and one more gem of its colour, tapped one after the other, go together.
        for colour, groups in small.items():
            gems = sorted((x for g in groups for x in g), key=lambda x: -worth[x])
            for p in groups:
                if len(p) != 2:
                    continue
                extra = next((x for x in gems if x not in p), None)
                if extra is None:
                    continue
                v = (sum(worth[x] for x in p) + worth[extra]) / 2
                if best is None or v > best[0]:
                    best = (v, set(p) | {extra}, 2)
        if best is None:
            return 0
        self.remove(best[1])
        return best[2]


def play(lv, n_colours, seed, cap=700):
    b = Board(lv, n_colours, random.Random(seed))
    taps = 0
    while not b.won and taps < cap:
        used = b.move()
        if used == 0:
            return None, b
        taps += used
    return (taps if b.won else None), b


# ---------------------------------------------------------------- playing a draft in the game

GAME_SEEDS = range(101, 106)  # not the level check's 1..5: a draft is not picked for them
GAME_WINS = 4                 # of the five
GAME_TIME = 220               # the clock every draft gets while it is played


class Game:
    """The built game, playing drafts with its look-ahead autoplay. Its assets are the build's,
    but with every clock at GAME_TIME, so that a round shows how much of the clock it needs."""

    def __init__(self, build, scratch):
        self.program = os.path.join(build, "host", "desktop", "cairnfolds")
        assets = os.path.join(build, "assets")
        tool = os.path.join(build, "tools", "assets", "asset_data")
        for need in (self.program, assets, tool):
            if not os.path.exists(need):
                sys.exit("--game: no %s (build the game first)" % need)
        self.assets = os.path.join(scratch, "assets")
        os.makedirs(os.path.join(self.assets, "layer"))
        for name in os.listdir(assets):
            if name != "layer":
                os.symlink(os.path.join(assets, name), os.path.join(self.assets, name))
        for name in os.listdir(os.path.join(assets, "layer")):
            if name != "leveldata.plist":
                os.symlink(os.path.join(assets, "layer", name), os.path.join(self.assets, "layer", name))
        data = os.path.join(scratch, "data")
        os.makedirs(data)
        with open(TABLE) as f:
            text = f.read()
        text = re.sub(r"(?m)^(\s*\d+\s+)\d+", lambda m: m.group(1) + str(GAME_TIME), text)
        with open(os.path.join(data, "leveldata.txt"), "w") as f:
            f.write(text)
        subprocess.run([tool, "--out", self.assets, "--data", data, "--only", "levels"], check=True,
                       stdout=subprocess.DEVNULL)
        self.scratch = scratch

    def play(self, lv):
        """The rounds of the draft: (won without buying time, clock seconds used, taps) per seed.
        The clock used leaves out the stars' bonus seconds."""
        maps = os.path.join(self.scratch, "maps%d%02d" % (lv.place + 1, lv.layer + 1))
        os.makedirs(os.path.join(maps, "layer"), exist_ok=True)
        write_map(lv, os.path.join(maps, "layer", map_name(lv.place, lv.layer)))
        for n in range(1, 5):
            for ext in ("tsx", "png"):
                name = "tiles%d.%s" % (n, ext)
                if not os.path.exists(os.path.join(maps, "layer", name)):
                    os.symlink(os.path.join(self.assets, "layer", name), os.path.join(maps, "layer", name))
        rounds = []
        for seed in GAME_SEEDS:
            report = os.path.join(maps, "round.json")
            if os.path.exists(report):
                os.remove(report)
            subprocess.run([self.program, "--headless", "--no-render", "--assets-dir", self.assets, "--maps-dir", maps,
                            "--seed", str(seed), "--autoplay", "lookahead", "--level",
                            "%d-%d" % (lv.place + 1, lv.layer + 1), "--report", report],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
            r = {}
            if os.path.exists(report):
                with open(report) as f:
                    r = json.loads(f.readline() or "{}")
            won = bool(r.get("won")) and not r.get("seconds_bought")
            rounds.append((won, GAME_TIME - r.get("seconds_left", 0), r.get("taps", 0)))
        return rounds


def game_wins(rounds, time):
    # A round won within GAME_TIME that needed no more than the level's own clock. Stars come
    # in before the end, so what they add is counted as if it came at once: close enough.
    return sum(1 for won, used, _ in rounds if won and used <= time)


# ---------------------------------------------------------------- easing a committed map

def ease(lv, ops, colours):
    """Edits a committed map to dig quicker, keeping its shape: each op, in order, with a random
    stream of the level's own. Ops: iron:N (N < 0: N fewer, at least one from the second place on;
    else keep N), stones:F (drop that fraction of the breakable stones), skills:N (bury N more:
    a single bomb first, then skills of the layer's colours, spread over the depth), walls:N
    (N < 0: the N deepest walls go, a lintel or a standing column as one; else keep N), pockets:N
    (N more open cells from row 12 down, spread over the depth, none in a wall's shadow)."""
    rng = random.Random((lv.place + 1) * 100 + lv.layer + 1)
    for op in ops:
        name, _, arg = op.partition(":")
        if name == "iron":
            n, irons = int(arg), [o for o in lv.objs if o.kind == IRON]
            keep = max(1 if lv.place > 0 else 0, len(irons) + n) if n < 0 else n
            rng.shuffle(irons)
            for o in irons[keep:]:
                lv.objs.remove(o)
        elif name == "stones":
            stones = [o for o in lv.objs if o.kind == STONE and o.hp != UNBREAKABLE]
            rng.shuffle(stones)
            for o in stones[:int(round(float(arg) * len(stones)))]:
                lv.objs.remove(o)
        elif name == "skills":
            n, own = int(arg), sorted({COLOUR_SKILL[c] for c in colours})
            types = [5] + [t for t in (4, 2, 1, 3) if t in own]
            lo, hi = TOP_OPEN + 2, lv.rows - FLOOR - 1
            for k in range(n):
                a, b = lo + (hi - lo) * k // n, lo + (hi - lo) * (k + 1) // n
                for _ in range(300):
                    r, c = rng.randint(a, max(a, b)), rng.randint(0, COLS - 1)
                    if free_cell(lv, r, c):
                        lv.objs.append(Obj(SKILL, r, c, skill=types[k % len(types)]))
                        break
        elif name == "walls":
            walls = sorted((o for o in lv.objs if o.kind == STONE and o.hp == UNBREAKABLE), key=lambda o: (o.row, o.col))
            groups = []
            for o in walls:
                last = groups[-1][-1] if groups else None
                if last and ((lv.place == 3 and last.row == o.row and last.col + 1 == o.col) or
                             (lv.place == 2 and last.col == o.col and last.row + 1 == o.row)):
                    groups[-1].append(o)
                else:
                    groups.append([o])
            n = int(arg)
            for g in groups[max(0, len(groups) + n) if n < 0 else n:]:
                for o in g:
                    lv.objs.remove(o)
                    lv.tiles[o.row][o.col] = DEEP + 1
        elif name == "pockets":
            n = int(arg)
            shadowed = lambda r, c: any((o := lv.at(k, c)) and o.kind == STONE and o.hp == UNBREAKABLE
                                        for k in range(max(0, r - 8), r + 1))
            spots = [(r, c) for r in range(12, lv.rows - FLOOR - 1) for c in range(COLS)
                     if free_cell(lv, r, c) and not shadowed(r, c)]
            rng.shuffle(spots)
            spots.sort(key=lambda rc: rc[0])
            if n > 0 and spots:
                for r, c in spots[::max(1, len(spots) // n)][:n]:
                    lv.ground[r][c] = False
                    lv.tiles[r][c] = 0
        else:
            raise ValueError("no easing '%s' (iron, stones, skills, walls, pockets)" % op)
    return lv


# ---------------------------------------------------------------- the whole set

SEEDS = 6


def seconds_per_tap(n_colours):
    # A steady player, fall animations included; more colours take longer to read.
    return 1.0 + 0.2 * n_colours


def assess(lv, n_colours):
    results = [play(lv, n_colours, s) for s in range(SEEDS)]
    taps = sorted(t for t, _ in results if t is not None)
    stars = sum(b.stars for _, b in results) / SEEDS
    return taps, stars, len(results) - len(taps)


def fitting_time(taps, place, layer, n_colours):
    # Generous on the first layers of a place, tight on its last ones; stars add 15 s each.
    need = taps[(len(taps) * 3) // 4] * seconds_per_tap(n_colours)
    slack = 1.45 - 0.25 * layer / 19.0 - 0.05 * place
    return max(90, min(220, int(round(need * slack / 5.0)) * 5 - 30))


GAME = None


def one_level(job):
    p, l, colours, check = job
    number = (p + 1) * 100 + l + 1
    path = os.path.join(HERE, map_name(p, l))
    lv, rounds = None, None
    if check:
        lv = read_map(path, p, l)
        taps, stars, stuck = assess(lv, len(colours))
        if GAME:
            rounds = GAME.play(lv)
    else:
        best = None
        for bump in range(40):
            lv = draft(p, l, colours, bump)
            if lv is None:
                continue
            taps, stars, stuck = assess(lv, len(colours))
            if not (taps and stuck == 0 and stars >= 2.5):
                continue
            if not GAME:
                break
            rounds = GAME.play(lv)
            wins = game_wins(rounds, fitting_time(taps, p, l, len(colours)))
            if best is None or wins > best[0]:
                best = (wins, lv, rounds, (taps, stars, stuck))
            if wins >= GAME_WINS:
                break
        if best:
            # None won often enough: the one won most often, for the table to show.
            _, lv, rounds, (taps, stars, stuck) = best
        if lv is None:
            return number, None, "%d  no draft fits" % number
        write_map(lv, path)
    if not taps:
        return number, None, "%d  never dug out" % number
    t = fitting_time(taps, p, l, len(colours))
    kinds = [o.kind for o in lv.objs]
    unbreak = sum(1 for o in lv.objs if o.kind == STONE and o.hp == UNBREAKABLE)
    hard = sum(1 for o in lv.objs if o.kind == STONE and 1 < o.hp < UNBREAKABLE)
    line = "%d  %4d  %6d %4d %4d %5d %6d %5d %4d  %4d (%d..%d)  %5.1f  %4d%s" % (
        number, lv.rows, kinds.count(STONE) - unbreak, hard, kinds.count(IRON), unbreak, kinds.count(SKILL),
        kinds.count(FIND), kinds.count(GOLD), taps[len(taps) // 2], taps[0], taps[-1], stars, t,
        "" if stuck == 0 else "  stuck on %d seeds" % stuck)
    if rounds is not None:
        line += "   game: won %d/%d in %d s, clock used %s, taps %s" % (
            game_wins(rounds, t), len(rounds), t, "/".join(str(r[1]) if r[0] else "-" for r in rounds),
            "/".join(str(r[2]) for r in rounds))
    return number, t, line


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", default="", help="comma-separated level numbers such as 101,320")
    ap.add_argument("--check", action="store_true", help="play the committed maps, change nothing")
    ap.add_argument("--jobs", type=int, default=4, help="levels played at once")
    ap.add_argument("--game", metavar="BUILD", help="the game's build folder: its autoplay judges as well")
    ap.add_argument("--ease", metavar="LEVEL=OP,OP", action="append", default=[],
                    help="edit a committed map to dig quicker (see ease()), e.g. 420=skills:2,pockets:40; "
                         "nothing else is drafted")
    args = ap.parse_args()
    if args.ease:
        table = read_table()
        for spec in args.ease:
            number, _, ops = spec.partition("=")
            p, l = int(number) // 100 - 1, int(number) % 100 - 1
            path = os.path.join(HERE, map_name(p, l))
            write_map(ease(read_map(path, p, l), [o for o in ops.split(",") if o], table[p][l]["colours"]), path)
        return 0
    scratch = None
    if args.game:
        global GAME
        scratch = tempfile.mkdtemp(prefix="draft-levels-")
        GAME = Game(os.path.abspath(args.game), scratch)
    only = {int(x) for x in args.only.split(",") if x}
    table = read_table()
    jobs = [(p, l, table[p][l]["colours"], args.check) for p in range(4) for l in range(20)
            if not only or (p + 1) * 100 + l + 1 in only]
    try:
        with multiprocessing.Pool(args.jobs) as pool:
            results = pool.map(one_level, jobs, chunksize=1)
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    print("level rows  stones hp>1 iron  walls skills finds gold  taps(min..max)  stars  time")
    failed = []
    for (p, l, _, _), (number, t, line) in zip(jobs, results):
        print(line)
        if t is None:
            failed.append(number)
    if failed:
        print("not winnable:", failed)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
