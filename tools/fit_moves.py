#!/usr/bin/env python3
"""Fits level_tuning.h's move ratios from the simulator's measure of the moves each play needed.

    tilecore-levelsim --players greedy --moves 150 --plays 4 --plays-csv need.csv generated-assets/map
    tilecore-levelsim --arena --players greedy --moves 150 --plays 8 --plays-csv need-arena.csv \
        generated-assets/jiannianhua/map
    tools/fit_moves.py need.csv need-arena.csv > ratios.txt

For each leading target family, a play needed r = moves / effort of its level; a budget of
effort * R wins exactly the plays with r <= R, so the ratio for a win rate w is the w-quantile of
r over the family's plays (a play that never won counts as needing more than any budget). The
output replaces the lines between the "fit_moves.py output" markers of tools/level_tuning.h.
"""
import csv
import sys

FIRST_AIM, AIM_STEP, AIM_STEPS = 0.25, 0.05, 15
MAX_RATIO = 4.0   # a budget past this is the generator's move cap anyway
MIN_PLAYS = 24    # a family with fewer plays takes the colour family's row

NAMES = {
    "colour": "Colour", "block": "Block", "floor": "Floor", "task": "Task", "maltose": "Maltose",
    "big_obstacle": "BigObstacle", "jelly": "Jelly", "box_piece": "BoxPiece", "layered": "Layered",
    "gift_box": "GiftBox", "carrot": "Carrot", "milk": "Milk", "popcorn": "Popcorn", "honey": "Honey",
    "stripes": "Stripes",
}


def quantile(values, w):
    values = sorted(values)
    i = min(len(values) - 1, max(0, int(round(w * len(values))) - 1))
    return values[i]


def main(paths):
    ratios = {}
    for path in paths:
        with open(path, newline="") as f:
            for row in csv.DictReader(f):
                if row["player"] != "greedy" or not row["lead"] or float(row["effort"]) <= 0:
                    continue
                need = int(row["moves"]) if row["won"] == "1" else float("inf")
                ratios.setdefault(row["lead"], []).append(need / float(row["effort"]))
    print("inline constexpr MoveRatio kMoveRatios[] = {")
    order = ["colour"] + sorted(k for k in ratios if k != "colour")
    for lead in order:
        values = ratios[lead]
        if len(values) < MIN_PLAYS or lead not in NAMES:
            continue
        row = [min(MAX_RATIO, quantile(values, FIRST_AIM + AIM_STEP * i)) for i in range(AIM_STEPS)]
        cells = ", ".join("%.2ff" % r for r in row)
        print("    {Family::%s, {%s}},  // %d plays" % (NAMES[lead], cells, len(values)))
    print("};")


if __name__ == "__main__":
    main(sys.argv[1:])
