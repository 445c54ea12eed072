// Small rules of the level display that tests and the arena share.
#pragma once

#include <string>

namespace levelplay {

// The picture number of "level/bg%d.png" for a level: 1..5 for blocks of 20 up to 100, 6..9 for
// blocks of 50 up to 300, 10 for 301..400, then blocks of 100 cycling 11..17, 1..13 up to 2400.
// Decision: a level below 1 shows picture 1 and a level above 2400 the picture of level 2400.
int backgroundNumber(int level);

// The x of target i of n (0-based) on the panel, with T the panel picture's width: centred on
// T/2 + 30, 100 apart. One and two targets keep their positions; three and four extend the rule.
float targetPanelX(float panelWidth, int i, int n);

// The panel icon of a target type, on the board's panel and the level-start popup alike; empty
// for a type the panel has no icon for.
std::string targetIconPicture(int type);

// The step of the shown score toward the real one for a gap of `gap` points.
int scoreStep(int gap);

// Percent of the three-segment score bar for a shown score s and thresholds t.
float scoreBarPercent(float s, const float t[3]);

}  // namespace levelplay
