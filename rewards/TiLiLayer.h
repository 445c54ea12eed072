// The life-case page of the home scene (page 1): one entry per spare life kept in the player's
// life case ("lifelist"); tapping an entry moves one life into the stored "life" while the
// lives are counted and there is room (4 or fewer), and a heart flies from the entry to the top
// bar's life label. The list swallows touches only once a drag has moved it, so a sideways swipe
// that starts on it still turns the hub's pages.
//
// Decided here:
// - A life is moved only while the case still holds the tapped entry's position: the list is
//   rebuilt 0.8 s after a move, and until then a tap on an entry the case no longer holds (the
//   last one, tapped twice) moves nothing, so no life comes from an empty case.
// - The heart starts over the tapped entry and lands on the life label, both taken from the
//   nodes' world positions, so it flies right on every window width and page scale.
#pragma once

#include "engine/node.h"

namespace eng::ui {
class ListView;
enum class ScrollEventType;
}  // namespace eng::ui

class TiLiLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "csb/LifeCase.csb";
    static constexpr const char* kEntryPicture = "lifecase/diban2.png";
    static constexpr const char* kHeartName = "life_heart";
    static constexpr const char* kFullText = "Your lives are full!";
    static constexpr float kEntryHeight = 180.0f;  // points; the list keeps one entry's room free at its end
    static constexpr int kRoomForLife = 4;         // a life moves while "life" is at most this

    static TiLiLayer* create();
    bool init() override;
    const char* kindName() const override { return "TiLiLayer"; }

    void initUI();
    // Rebuilds the list from the life case; the argument is not used.
    void updataList(int unused = 0);
    // Moves one stored life into "life"; `entry` is the tapped entry.
    void getlife(eng::Node* entry);
    // The home scene stops the list's own scrolling while the page view is dragged.
    void setScrollTouchable(bool on);
    bool isScrollTouchable() const;
    void scrollViewMoveCallback(eng::Node* sender, eng::ui::ScrollEventType type);

    eng::ui::ListView* getList() const { return list; }
    eng::Node* getRoot() const { return root; }

private:
    void tapEntry(eng::Node* entry);
    void showFull();

    eng::Node* root = nullptr;
    eng::ui::ListView* list = nullptr;
    float scrollStartY = 0;
    eng::Node* tipHolder = nullptr;
};
