// A cell object drawn as one picture, "box/<prefix><kind><level>.png", that changes with its
// level: floors, cages and bubbles.
#pragma once

#include <string>

#include "engine/node.h"

namespace eng {
class Sprite;
}

class CellOverlay : public eng::Node {
public:
    bool init() override;
    // Shows the picture of the current kind and level (callers change `level` first).
    void setLevel();

    int level = 0;
    int kind = 0;
    eng::Sprite* sprite = nullptr;

protected:
    explicit CellOverlay(const char* picturePrefix) : prefix_(picturePrefix) {}
    static std::string picturePath(const char* prefix, int kind, int level);

    // Null (and freed) when the picture is missing; otherwise autoreleased.
    template <class T>
    static T* build(int kind, int level) {
        T* node = new T();
        node->kind = kind;
        node->level = level;
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }

private:
    const char* prefix_;
};
