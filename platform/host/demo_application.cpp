/*
 * A small application for trying out the engine. demoMain creates it, initContextAttributes and
 * then didFinishLaunching prepare the view and run one scene with two still boxes and a rising
 * one, and demoExit destroys it. Going to the background stops the director's animation and coming
 * back starts it again.
 */
#include "host/demo_application.h"

#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/log.h"

namespace host {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr eng::Size kDesignSize{720, 1280};  // points, fixed height
constexpr float kButtonWidth = 320;          // points
constexpr float kButtonHeight = 110;         // points
constexpr float kRiseSpeed = 60;             // points per second, so a dump shows time passing

// The application's only owner: resetting it runs the destructor and its log line.
std::unique_ptr<DemoApplication> g_demo;

// The anchor is the middle of the box, so `x` and `y` give its centre.
eng::Node* makeBox(const std::string& name, float x, float y, float w, float h) {
    eng::Node* n = eng::Node::create();
    n->setName(name);
    n->setContentSize({w, h});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(x, y);
    return n;
}

}  // namespace

DemoApplication::~DemoApplication() { eng::log("demo: application destroyed"); }

// launchApplication calls this before didFinishLaunching, so the attributes are set by the time
// the view may be created there.
void DemoApplication::initContextAttributes() {
    eng::ContextAttributes attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisampling = 0;
    eng::Director::instance().setContextAttributes(attrs);
}

bool DemoApplication::didFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    if (!director.hasView()) director.createView("Object01");
    director.setDisplayStats(false);
    setFramesPerSecond(kFramesPerSecond);
    director.setDesignResolutionFixedHeight(kDesignSize);

    eng::Scene* scene = eng::Scene::create();
    scene->setName("demo");
    eng::Layer* menu = eng::Layer::create();
    menu->setName("menu");
    scene->addChild(menu);
    // Read only after the design resolution is set, because the visible width follows from it.
    float centreX = director.getVisibleSize().width / 2;
    menu->addChild(makeBox("play", centreX, 640, kButtonWidth, kButtonHeight), 1);
    menu->addChild(makeBox("settings", centreX, 480, kButtonWidth, kButtonHeight), 1);
    eng::Node* piece = makeBox("piece", centreX, 200, 78, 78);
    menu->addChild(piece, 0);
    // Scaling by `dt` ties the rise to game time, not to the frame count: from 200 the piece is at
    // about 380 after three seconds.
    piece->schedule([piece](float dt) { piece->setPositionY(piece->getPositionY() + kRiseSpeed * dt); }, "rise");
    director.runWithScene(scene);
    eng::log("demo: launched");
    return true;
}

void DemoApplication::didEnterBackground() {
    eng::Director::instance().stopAnimation();
    eng::log("demo: entered the background");
}

void DemoApplication::willEnterForeground() {
    eng::Director::instance().startAnimation();
    eng::log("demo: back in the foreground");
}

void demoMain(JNIEnv*) {
    eng::logTagged("main", "demo: native entry");
    g_demo = std::make_unique<DemoApplication>();
}

void demoExit() { g_demo.reset(); }

}  // namespace host
