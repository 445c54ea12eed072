// The arena's board layer: the kernel with the arena's level set-up, display and win, and no
// fields of its own. The level is Carnival::g_curLevel clamped to 1..50 (written back), read
// from "jiannianhua/map/map%d.tmx" with the regular level file's rules (at most four targets,
// missing stars 5000, 11000, 15000), always as a late level; the display is the regular one in
// the arena's boards, a random background and the character in its stored skin; a win shows
// the arena win popup, with no score report and no rating prompt.
#pragma once

#include "board/GameKernel.h"

class CarnivalGame : public GameKernel {
public:
    static constexpr const char* kLevelFormat = "jiannianhua/map/map%d.tmx";

    static CarnivalGame* create();
    const char* kindName() const override { return "CarnivalGame"; }
    // Only forwards to the kernel.
    bool init() override;
    void initData() override;
    void initUi() override;
    void showWin() override;

    static std::string levelPath(int level);
};
