// The daily quests popup of the hub (tag 10010, z-order 500): three quests of the day (levels
// completed, boosters used, videos watched), each paying carrots once when claimed, five more when
// all three are claimed, a shortcut toward an unfinished quest (the level start, or a video for the
// video quest) and a countdown to local midnight, when the hub starts the quests afresh.
//
// A counter of 999 marks a claimed quest; a claim writes it and the carrots and saves before its
// show runs, and a quest already marked pays nothing.
#pragma once

#include "app/BaseLayer.h"
#include "rewards/RewardConstants.h"

namespace eng {
class Object;
class Timeline;
namespace ui {
class Button;
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace eng

class TaskLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/task_layer.csb";
    static constexpr const char* kGetPicture = "pet/dailyquests/Get.png";

    static TaskLayer* create();
    bool init() override;
    ~TaskLayer() override;
    const char* kindName() const override { return "TaskLayer"; }

    void initData();
    void initUi();
    void getReward(int quest);
    void updateTime(float dt);
    void videoResult(eng::Object* sender);
    void videoResult();
    void close();

    int getCounter(int quest) const { return quest >= 0 && quest < rewards::kQuests ? counters[quest] : 0; }
    eng::ui::Text* getCountdown() const { return countdown; }

private:
    struct Row {
        eng::Node* panel = nullptr;
        eng::ui::Button* button = nullptr;
        eng::ui::Text* progress = nullptr;
        eng::ui::LoadingBar* bar = nullptr;
        eng::Node* socket = nullptr;  // "aocao"
        eng::Node* tick = nullptr;    // "gou"
    };

    void showRow(int quest);
    void tapRow(int quest);
    void shortcut(int quest);
    static int storedCounter(int quest);
    static void storeCounter(int quest, int value);

    eng::Size winSize;
    int counters[rewards::kQuests] = {};
    Row rows[rewards::kQuests];
    eng::Node* panel = nullptr;
    eng::Node* bonus = nullptr;  // "glod"
    eng::ui::Text* countdown = nullptr;
    eng::ui::Button* closeButton = nullptr;
    eng::Timeline* timeline = nullptr;
    eng::Node* tipHolder = nullptr;
    bool closing = false;
};
