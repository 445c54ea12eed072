// The chapters of the regular track: 25 chapters over levels 1 to 1890, the first ten of uneven
// length, then one every 100 levels. The map page shows chapter c's background picture c % 17 + 1.
#pragma once

#include <string>

namespace hub {

inline constexpr int kChapterCount = 25;
inline constexpr int kChaptersExamined = 30;  // the map page's rule reaches level 2400
inline constexpr int kBackgroundPictures = 17;

// First level of chapter c (counted from 0); past the table the 100-level rule goes on.
int chapterFirstLevel(int chapter);
// Last level of chapter c: one before the next chapter, the last at 1890.
int chapterLastLevel(int chapter);
// The chapter holding `level` (first(c) <= level < first(c + 1)), clamped to the examined ones.
int chapterOfLevel(int level);
// The chapter finished by the win that opened `level` (first(c) < level <= first(c + 1)).
int chapterEndedBefore(int level);
// "level/bg%d.png" of chapter c.
std::string chapterBackground(int chapter);
// "xuanguan/biaoti%d.png", the title of chapter c (counted from 0).
std::string chapterTitle(int chapter);

}  // namespace hub
