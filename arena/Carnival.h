// The arena screen. So far an empty screen and the state it shares with the screens around an
// arena level: the live arena layer, the arena level to play and the reopened-after-a-win flag.
// All start zero and live for the run; a director reset (a new run) puts them back. The screen's
// progress, prize panel and play button come with its own behaviour.
#pragma once

#include "engine/node.h"

class Carnival : public eng::Layer {
public:
    static Carnival* myCarnival;
    static int g_curLevel;
    static bool m_playNext;

    static eng::Scene* createScene();
    static Carnival* create();
    ~Carnival() override;
    const char* kindName() const override { return "Carnival"; }

    static void resetSharedState();
};
