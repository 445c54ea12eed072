/*
 * Shows one tour step at a time over the pet page. openPet finds the spot in the room's layout,
 * converts it with mapSpot to window coordinates, and builds one clipping node that holds the dark
 * layer with the text panel and the arrow. A tap removes that whole node, raises guideStep and
 * calls openPet again until the steps run out. The tap counts guideStep and not the step argument,
 * so a tour has to begin with openPet(0) while guideStep is still 0, as PetLayer::init leaves it.
 */
#include "rewards/PetGuide.h"

#include "app/MyLabel.h"
#include "app/MyUtils.h"
#include "app/SettingsKeys.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/color_layer.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "hub/HubKeys.h"
#include "rewards/PetLayer.h"

namespace {

constexpr float kHalfDesignWidth = MyUtils::kDesignWidth / 2;
constexpr uint8_t kDim = 150;
constexpr double kFadeSeconds = 0.2;
constexpr int kGuideZ = 100;
constexpr int kPartsZ = 200;
constexpr const char* kPanelPicture = "grade/grade_bg2.png";
constexpr const char* kArrowPicture = "level/jiantou.png";
constexpr float kArrowScale = 0.8f;
constexpr float kArrowBob = 20.0f;
constexpr double kArrowBobSeconds = 0.5;
constexpr float kSpotDrop = 120.0f;  // the arrow, and the spots of steps 1 and 2, sit this far below

struct Step {
    const char* stencil;
    eng::Vec2 stencilScale;  // x 0: the window's own scale
    float panelDrop;         // below the panel's base height
    bool panelAtTop;         // base height H - 175, else H / 2 - 175
    const char* text;
};
constexpr Step kSteps[petguide::kSteps] = {
    {"shop/Value.png", {4, 4}, 175, true, "Congratulation! You unlock the Annie House."},
    {"pet/haogandu1_1.png", {1.1f, 1.4f}, 175, false,
     "The intimacy with Annie is 0. It can be increased by feeding with carrots."},
    {"pet/btn_1.png", {0, 0}, 275, false, "When the intimacy reaches 1, you can dress up your Bunny."},
};

}  // namespace

namespace petguide {

eng::Vec2 mapSpot(const eng::Vec2& design, const eng::Size& window) {
    const float w = window.width;
    const float k = w / MyUtils::kDesignWidth;
    // At 540 x 1280, k is 0.75 and the design point (180, 800) lands at x 270 - 0.75 * 180 = 135
    // and y 600 + 160 = 760.
    if (w < MyUtils::kDesignWidth) return {w / 2 - k * (kHalfDesignWidth - design.x), design.y * k + window.height * (1 - k) / 2};
    // At width 960 the shift is (4/3 - 1) * 360 = 120, so x 180 becomes 300 and y stays.
    return {design.x + (k - 1) * kHalfDesignWidth, design.y};
}

}  // namespace petguide

void PetLayer::openPet(int step) {
    tourStepAsked = step;
    if (step < 0 || step >= petguide::kSteps || !bg) return;
    settings::set(settings::kPetGuide, true);
    const eng::Size win = eng::Director::instance().getVisibleSize();
    const float w = win.width;
    const bool narrow = w < MyUtils::kDesignWidth;

    eng::Vec2 design;
    // The pet's spot is 150 above its position, the other two are 120 below their nodes. If the
    // node is missing, the middle of the page is used, so the step can still be shown and tapped
    // away.
    if (step == 0) {
        design = pet ? pet->getPosition() : eng::Vec2{kHalfDesignWidth, win.height / 2};
        design.y += 150;
    } else {
        eng::Node* target = bg->getChildByName(step == 1 ? "haogandu" : "Button_hat");
        design = target ? target->getPosition() : eng::Vec2{kHalfDesignWidth, win.height / 2};
        design.y -= kSpotDrop;
    }
    const eng::Vec2 spot = petguide::mapSpot(design, win);
    const Step& s = kSteps[step];

    eng::ColorLayer* dim = eng::ColorLayer::create(eng::Color4B{0, 0, 0, 0});
    dim->runAction(eng::FadeTo::create(kFadeSeconds, kDim));

    eng::Sprite* stencil = eng::Sprite::create(s.stencil);
    if (!stencil) stencil = eng::Sprite::create();
    stencil->setPosition(spot);
    if (s.stencilScale.x > 0) {
        stencil->setScaleX(s.stencilScale.x);
        stencil->setScaleY(s.stencilScale.y);
    } else {
        stencil->setScale(narrow ? w / MyUtils::kDesignWidth : 1.0f);
    }

    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setContentSize(win);
    // Inverted, the node draws its content only outside the stencil; the threshold lets only
    // stencil pixels with alpha above 0.5 cut the hole.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(dim, 1, "layer");
    addChild(clip, kGuideZ, petguide::kGuideName);
    guide = clip;

    if (eng::Sprite* panel = eng::Sprite::create(kPanelPicture)) {
        panel->setName("grade_bg");
        // panelDrop is the whole distance from the top edge or the middle: at height 1280 the
        // panels sit at 1105, 465 and 365.
        panel->setPosition(w / 2, (s.panelAtTop ? win.height : win.height / 2) - s.panelDrop);
        if (narrow) panel->setScale(w / MyUtils::kDesignWidth);
        dim->addChild(panel, kPartsZ);
        if (MyLabel* text = MyLabel::create(s.text)) {
            text->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
            panel->addChild(text, kPartsZ);
        }
    }
    if (eng::Sprite* arrow = eng::Sprite::create(kArrowPicture)) {
        arrow->setPosition(spot.x, spot.y - kSpotDrop);
        arrow->setScale(kArrowScale);
        dim->addChild(arrow, kPartsZ);
        arrow->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(kArrowBobSeconds, {0, -kArrowBob}), eng::MoveBy::create(kArrowBobSeconds, {0, kArrowBob}))));
    }

    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // Accepting the touch is what brings onEnded; with swallowing on, the page below gets no taps
    // during the tour.
    listener->onBegan = [](const eng::Touch&) { return true; };
    listener->onEnded = [this](const eng::Touch&) {
        if (guide) guide->removeFromParent();
        // Cleared before openPet, which stores the next step's node here. After the third tap
        // guideStep is 3 and no step follows.
        guide = nullptr;
        guideStep += 1;
        if (guideStep < petguide::kSteps) openPet(guideStep);
    };
    eng::Director::instance().getEventDispatcher().addListener(listener, dim);
}
