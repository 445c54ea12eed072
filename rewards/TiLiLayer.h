// The life-case page of the home scene (page 1). So far an empty page: the spare lives and their
// hand-over to the life count come with the life case's own behaviour.
#pragma once

#include "engine/node.h"

class TiLiLayer : public eng::Layer {
public:
    static TiLiLayer* create();
    const char* kindName() const override { return "TiLiLayer"; }
    // The home scene stops the page's own scrolling while the page view is dragged.
    void setScrollTouchable(bool on) { scrollTouchable = on; }
    bool isScrollTouchable() const { return scrollTouchable; }

private:
    bool scrollTouchable = true;
};
