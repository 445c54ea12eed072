// One piece on the board: a node at its cell's centre showing the picture of its colour
// (`type`), its special and, for box families, its level, plus the fall path refill builds.
#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {
class ClippingNode;
class Sprite;
}  // namespace eng

class BaseBox : public eng::Node {
public:
    // Null (logged) when the picture is missing.
    static BaseBox* create(int type, int col, int row);
    // Type (and a type-10 level) drawn from GameKernel::ProbType.
    static BaseBox* createRandomBox(int col, int row);

    ~BaseBox() override;
    virtual eng::Rect getBoxRect();
    virtual void setLevel();
    virtual void click();

    bool initBox(int type, int col, int row);
    // Every weight 0 (a first level without "show") cannot be drawn from: logged, and the type
    // is drawn evenly from 1..5 instead.
    bool initRandom(int col, int row);
    // Draws a colour 1..8 into `type`; with every weight 0 keeps `type` and returns 1.
    int getRandomType();
    void setType(int type, bool updatePicture);
    void setSpecial(int special);
    void willBomb();
    // Starts the fall along `path` and empties it; seconds until the piece has settled.
    float move();
    // The end of a fall: the piece counts as still, and the landing sound plays unless another
    // landing has just played it.
    void land();
    void light();
    void guangxiao();
    void jump();
    void setSugar();

    int col = 0;
    int row = 0;
    int type = 0;
    int special = 0;
    int level = 1;
    int kind = 0;
    bool primed = false;
    bool sugarCoat = false;
    bool comboMarked = false;
    bool moving = false;
    std::vector<eng::Vec2> path;
    eng::Sprite* sprite = nullptr;
    eng::ClippingNode* glowClip = nullptr;  // from a pool the pieces share: a gone piece's serves the next
    std::string imageName;

    BaseBox();

protected:
    // The picture sprite, standing on the cell's floor.
    bool buildSprite(const std::string& picture);
    void showPicture(const std::string& picture);
};
