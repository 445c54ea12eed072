/*
 * Maps levels to chapters and chapters to picture names, with chapters counted from 0. Both level
 * searches rest on chapterFirstLevel, whose results must keep rising with the chapter.
 */
#include "hub/ChapterTable.h"

#include <algorithm>

#include "hub/HubConstants.h"

namespace hub {

namespace {

constexpr int kUnevenChapters = 10;
constexpr int kFirstLevels[kUnevenChapters] = {1, 21, 41, 61, 81, 101, 151, 201, 251, 301};
constexpr int kLevelsPerLateChapter = 100;
constexpr int kLateChapterOffset = 599;  // chapter c >= 10 starts at 100 c - 599

}  // namespace

int chapterFirstLevel(int chapter) {
    if (chapter <= 0) return 1;
    if (chapter < kUnevenChapters) return kFirstLevels[chapter];
    // Chapter 10 starts at 401, right after chapter 9's levels 301 to 400.
    return kLevelsPerLateChapter * chapter - kLateChapterOffset;
}

int chapterLastLevel(int chapter) {
    // The 100-level rule would end chapter 24 at 1900.
    if (chapter >= kChapterCount - 1) return kLastRegularLevel;
    return chapterFirstLevel(chapter + 1) - 1;
}

int chapterOfLevel(int level) {
    int found = 0;
    for (int c = 0; c < kChaptersExamined; ++c)
        if (chapterFirstLevel(c) <= level) found = c;
    return found;
}

// The strict comparison sets it apart from chapterOfLevel: level 21 gives 0 here and 1 there.
int chapterEndedBefore(int level) {
    int found = 0;
    for (int c = 0; c < kChaptersExamined; ++c)
        if (chapterFirstLevel(c) < level) found = c;
    return std::max(found, 0);
}

std::string chapterBackground(int chapter) {
    return "level/bg" + std::to_string(chapter % kBackgroundPictures + 1) + ".png";
}

std::string chapterTitle(int chapter) {
    return "xuanguan/biaoti" + std::to_string(chapter % kBackgroundPictures + 1) + ".png";
}

}  // namespace hub
