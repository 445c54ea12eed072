/*
 * Checks the two styles of MyLabel: a text box that can be typed out, and a toast that rises,
 * fades and drops its text. Labels are attached to an empty scene's layer and advanced by whole
 * frames, so positions, opacity and text can be compared at exact moments at 60 frames a second. A
 * label carries either a text label or a toast label, and the getter of the other one gives null.
 * Sounds are checked through the calls recorded by the audio engine.
 */
#include "app/MyLabel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/AudioUtils.h"
#include "engine/audio_engine.h"
#include "engine/label.h"
#include "support/engine_test.h"

namespace {

class MyLabelTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // AudioUtils::sound is static and one test below switches it off, so the switches are read
        // anew before every test.
        AudioUtils::readSwitches();
        layer = runEmptyScene();
    }
    // Attaches the label to the running scene, so that stepping frames advances its typing.
    MyLabel* addText(const std::string& text) {
        MyLabel* label = MyLabel::create(text);
        layer->addChild(label);
        return label;
    }
    eng::Layer* layer = nullptr;
};

TEST_F(MyLabelTest, TextStyleShowsTheWholeTextInItsBox) {
    MyLabel* label = addText("Collect 20 stars to open Star Chest!");
    ASSERT_NE(label, nullptr);
    eng::Label* text = label->getTextLabel();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(label->getToastLabel(), nullptr);
    EXPECT_EQ(text->getParent(), label);
    EXPECT_EQ(text->getString(), "Collect 20 stars to open Star Chest!");
    EXPECT_EQ(text->getFontFile(), "fonts/GROBOLD.ttf");
    EXPECT_FLOAT_EQ(text->getFontSize(), 32.0f);
    EXPECT_EQ(text->getTextColor().r, 187);
    EXPECT_EQ(text->getTextColor().g, 37);
    EXPECT_EQ(text->getTextColor().b, 94);
    EXPECT_FLOAT_EQ(text->getDimensions().width, 500.0f);
    EXPECT_FLOAT_EQ(text->getLineHeight(), 54.0f);
    EXPECT_EQ(text->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(text->getVerticalAlignment(), eng::TextVAlignment::CENTER);
    EXPECT_EQ(text->getPosition(), (eng::Vec2{0, -16}));
    EXPECT_EQ(text->getAnchorPoint(), (eng::Vec2{0.5f, 0.5f}));
    // Typing would have cut the text to five characters by now; the unchanged string shows that it
    // starts on request only.
    stepFrames(5);
    EXPECT_EQ(text->getString(), "Collect 20 stars to open Star Chest!") << "no typing unless asked";
    EXPECT_TRUE(eng::AudioEngine::calls().empty());
}

TEST_F(MyLabelTest, TypewriterShowsOneCharacterPerFrameWithOneSound) {
    const std::string full = "Collect 20 stars to open Star Chest!";
    ASSERT_EQ(full.size(), 36u);
    MyLabel* label = addText(full);
    label->typeType();
    eng::Label* text = label->getTextLabel();
    // typeType empties the text at once, before any frame has passed; the sound is also started
    // here and not on the first character.
    EXPECT_EQ(text->getString(), "");
    auto plays = eng::AudioEngine::calls(eng::AudioEngine::Op::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, "music/keyborad.mp3");
    stepFrames(1);
    EXPECT_EQ(text->getString(), "C");
    // Frame n shows n characters: 1 + 34 frames give 35 of the 36, and the next one completes the
    // text.
    stepFrames(34);
    EXPECT_EQ(text->getString(), full.substr(0, 35));
    stepFrames(1);
    EXPECT_EQ(text->getString(), full);
    EXPECT_EQ(label->getShownCount(), 36u);
    // The shown count runs one past the length: 36 means everything is visible, 37 means the
    // update has noticed the end and stopped. Ten more frames leave it at 37.
    stepFrames(1);  // the 37th frame stops the update
    EXPECT_EQ(label->getShownCount(), 37u);
    stepFrames(10);
    EXPECT_EQ(label->getShownCount(), 37u);
    EXPECT_EQ(text->getString(), full);
    EXPECT_EQ(eng::AudioEngine::calls(eng::AudioEngine::Op::Play).size(), 1u) << "one sound, not one per character";
}

// The text is seven bytes but four characters, and each frame must add a whole character. Cutting
// at a byte position would show broken UTF-8 on the second, third and fourth frames.
TEST_F(MyLabelTest, TypewriterRevealsWholeUtf8Characters) {
    // The closing "!" may follow the last escape directly because it is not a hexadecimal digit; a
    // letter such as "a" would be read as part of the escape.
    const std::string full = "a\xC3\xA9\xE2\x82\xAC!";  // a, e-acute (2 bytes), euro sign (3 bytes), !
    MyLabel* label = addText(full);
    label->typeType();
    const std::string expected[] = {"a", "a\xC3\xA9", "a\xC3\xA9\xE2\x82\xAC", full};
    for (const auto& shown : expected) {
        stepFrames(1);
        EXPECT_EQ(label->getTextLabel()->getString(), shown);
    }
    stepFrames(1);
    EXPECT_EQ(label->getTextLabel()->getString(), full);
    // The count is in bytes: after four characters and the closing frame it is above 7, not merely
    // above 4.
    EXPECT_GT(label->getShownCount(), full.size());
}

TEST_F(MyLabelTest, ALabelIsTypedOnce) {
    MyLabel* label = addText("Hi");
    label->typeType();
    // Two frames show "Hi", the third moves the position past the end and stops, and the fourth
    // changes nothing.
    stepFrames(4);
    label->typeType();
    stepFrames(4);
    EXPECT_EQ(label->getTextLabel()->getString(), "") << "the typed position is kept, so the second typing shows nothing";
    // The second call still clears the text and plays its sound, although no character follows.
    EXPECT_EQ(eng::AudioEngine::calls(eng::AudioEngine::Op::Play).size(), 2u);
}

TEST_F(MyLabelTest, TypingSoundFollowsTheSoundSwitch) {
    // Switched off after SetUp has read the switches, otherwise it would be overwritten. Only the
    // sound depends on it; the text is typed as usual.
    AudioUtils::sound = false;
    MyLabel* label = addText("Hi");
    label->typeType();
    stepFrames(2);
    EXPECT_EQ(label->getTextLabel()->getString(), "Hi");
    EXPECT_TRUE(eng::AudioEngine::calls().empty());
}

TEST_F(MyLabelTest, ToastRisesThenFadesAndIsGoneAfterTwoSeconds) {
    MyLabel* toast = MyLabel::createFail("ADs is loading......");
    ASSERT_NE(toast, nullptr);
    toast->setPosition(360, 640);
    layer->addChild(toast);
    eng::Label* text = toast->getToastLabel();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(toast->getTextLabel(), nullptr);
    EXPECT_EQ(text->getOutlineWidth(), 2);
    EXPECT_EQ(text->getOutlineColor().r, 201);
    EXPECT_EQ(text->getOutlineColor().g, 42);
    EXPECT_EQ(text->getOutlineColor().b, 235);
    EXPECT_EQ(text->getTextColor().r, 255);
    EXPECT_FLOAT_EQ(text->getDimensions().width, 540.0f);
    EXPECT_FLOAT_EQ(text->getLineHeight(), 50.0f);
    EXPECT_EQ(text->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(text->getPosition(), (eng::Vec2{0, 0}));

    // The first second covers 200 points at full opacity. The next covers 50 points more while
    // fading, so half way through it the text is at 200 + 25 = 225 with opacity 255 / 2, about
    // 128.
    stepFrames(60);
    EXPECT_FLOAT_EQ(text->getPositionY(), 200.0f);
    EXPECT_EQ(text->getOpacity(), 255) << "fully visible while it rises";
    stepFrames(30);
    EXPECT_NEAR(text->getPositionY(), 225.0f, 0.01f);
    EXPECT_NEAR(text->getOpacity(), 128, 1);
    // Frame 119 of 120: the text is nearly invisible but still attached. The next frame ends the
    // fade and takes it off.
    stepFrames(29);
    EXPECT_EQ(text->getParent(), toast);
    stepFrames(1);
    EXPECT_EQ(text->getParent(), nullptr);
    EXPECT_FLOAT_EQ(text->getPositionY(), 250.0f);
    EXPECT_EQ(toast->getChildrenCount(), 0u);
    // Only the inner text removes itself; the MyLabel node stays in the layer until its owner
    // takes it off.
    EXPECT_EQ(toast->getParent(), layer) << "the empty node stays";
}

TEST_F(MyLabelTest, TwoToastsRunOnTheirOwnTimelines) {
    MyLabel* first = MyLabel::createFail("Your lives are full!");
    layer->addChild(first);
    stepFrames(30);
    MyLabel* second = MyLabel::createFail("No More ADs......");
    layer->addChild(second);
    // The first toast has now run 30 + 90 = 120 frames and is gone, while the second is at frame
    // 90, half way through its fade at height 225.
    stepFrames(90);
    EXPECT_EQ(first->getChildrenCount(), 0u);
    EXPECT_EQ(second->getChildrenCount(), 1u);
    EXPECT_NEAR(second->getToastLabel()->getPositionY(), 225.0f, 0.01f);
    stepFrames(30);
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

TEST_F(MyLabelTest, LongToastWrapsOntoFiftyPointLines) {
    MyLabel* toast = MyLabel::createFail("Increase the intimacy of your pet with fox food to win rewards.");
    layer->addChild(toast);
    eng::Label* text = toast->getToastLabel();
    // The sentence must really wrap, or the height check below would say nothing about the spacing
    // between lines.
    ASSERT_GE(text->getLines().size(), 2u);
    EXPECT_FLOAT_EQ(text->getContentSize().height, 50.0f * static_cast<float>(text->getLines().size()));
    EXPECT_FLOAT_EQ(text->getContentSize().width, 540.0f);
}

}  // namespace
