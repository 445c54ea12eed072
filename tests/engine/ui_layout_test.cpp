/*
 * Loads layout files and inline JSON through LayoutLoader, then checks the node tree, the timeline
 * and the log lines that come back. A layout passes from file text to a parsed form that the
 * loader keeps, and from there to a fresh tree with its own timeline; the tests cover each stage,
 * including bad input at it. The kept files are shared by all loads until director().reset()
 * empties them, so tests that count parsed files rely on starting from none. Faults inside a
 * readable file show up as log lines plus default values, while a file with no usable root gives a
 * false result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_list_view.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_page_view.h"
#include "engine/ui_text.h"
#include "support/engine_test.h"

namespace {

using eng::Log;
using eng::Node;
using eng::Size;
using eng::Vec2;
using eng::ui::LayoutLoader;

class LayoutLoaderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::setAssetRoot(fixturePath(""));
        auto& cache = eng::TextureCache::instance();
        cache.registerPicture("ui/btn.png", {100, 50});
        cache.registerPicture("ui/coin.png", {10, 10});
        cache.registerPicture("ui/panel.png", {100, 50});
        cache.registerPicture("ui/bar.png", {300, 20});
        cache.registerPicture("ui/item.png", {60, 60});
    }
    static std::string layout(const std::string& name) { return "layouts/" + name; }
};

// The tree must hang under the running layer before the tap and the frame steps, since both act on
// the running scene. The button is reached through its parent "bg", because lookup does not search
// deeper levels.
TEST_F(LayoutLoaderTest, ButtonFoundByNameIsTappedAndTimelineRangeFiresItsCallbackOnce) {
    eng::Layer* layer = runEmptyScene();
    eng::ui::LoadedLayout loaded = LayoutLoader::load(layout("popup.csb"));
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded.timeline, nullptr);
    layer->addChild(loaded.root);

    auto* button = dynamic_cast<eng::ui::Button*>(eng::ui::findChildByPath(loaded.root, {"bg", "Button_1"}));
    ASSERT_NE(button, nullptr);
    int taps = 0;
    // One tap reports more than one touch event, so the listener counts Ended alone and a single
    // tap gives exactly 1.
    button->addTouchEventListener([&](eng::Widget*, eng::TouchEventType t) {
        if (t == eng::TouchEventType::Ended) ++taps;
    });
    tapNode(button);
    EXPECT_EQ(taps, 1);

    int closes = 0;
    // The callback sits on frame 50, the last frame of the range played next, so this also checks
    // that the end frame belongs to the range.
    loaded.timeline->setFrameEndCallback(50, "close", [&] { ++closes; });
    ASSERT_TRUE(loaded.timeline->play(0, 50));
    // After 49 steps the timeline is one frame short of the callback; the next step lands on frame
    // 50 and fires it.
    stepFrames(49);
    EXPECT_EQ(closes, 0);
    stepFrames(1);
    EXPECT_EQ(closes, 1);
    // Sixty more steps would be enough to run a 0 to 50 range again, so a count still at 1 shows
    // that play() did not loop.
    stepFrames(60);
    EXPECT_EQ(closes, 1);
}

// Lookups use ASSERT_NE because a fatal assertion leaves the test at once, whereas EXPECT_NE would
// carry on and use the null pointer.
TEST_F(LayoutLoaderTest, BuildsEveryKindWithItsProperties) {
    Node* root = LayoutLoader::createNode(layout("popup.csb"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(720, 1280));
    auto* bg = root->getChildByName<eng::ui::Layout>("bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->isTouchEnabled());
    EXPECT_EQ(bg->getBackGroundColorType(), eng::ui::BackgroundType::Solid);
    EXPECT_EQ(bg->getBackGroundColor(), (eng::Color3B{10, 20, 30}));
    EXPECT_EQ(bg->getBackGroundColorOpacity(), 128);
    // A panel places its anchor: centred at (360, 640).
    EXPECT_EQ(bg->getBoundingBox(), eng::Rect(60, 240, 600, 800));

    auto* button = bg->getChildByName<eng::ui::Button>("Button_1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getLocalZOrder(), 2);
    // ui/btn.png is registered as 100 by 50, so this size cannot have come from the picture: the
    // button does not shrink to its image.
    EXPECT_EQ(button->getContentSize(), Size(480, 240));
    EXPECT_EQ(button->getNormalPicture(), "ui/btn.png");
    auto* coin = button->getChildByName<eng::Sprite>("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getPicturePath(), "ui/coin.png");

    auto* text = dynamic_cast<eng::ui::Text*>(eng::ui::findChildByPath(root, {"bg", "haogandu", "Text_1"}));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hi\nthere");
    EXPECT_EQ(text->getFontName(), "fonts/a.ttf");
    auto* bm = bg->getChildByName<eng::ui::TextBMFont>("levelnum");
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->getFntFile(), "fonts/levelbtn.fnt");
    auto* bar = bg->getChildByName<eng::ui::LoadingBar>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), eng::ui::BarDirection::Up);
    EXPECT_EQ(bar->getContentSize(), Size(300, 20));
    auto* particle = bg->getChildByName<eng::ui::LayoutParticle>("Particle_5");
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getPlistPath(), "lizi/star.plist");
    EXPECT_EQ(particle->getLocalZOrder(), 3);
    // Children are kept in z order. Going from 3 to 9 must move the particle to the back of the
    // list right away, with no frame step in between.
    particle->setLocalZOrder(9);
    EXPECT_EQ(bg->getChildren().back(), particle);

    Node* faded = bg->getChildByName("faded");
    ASSERT_NE(faded, nullptr);
    // The node's own opacity stays readable while it is hidden, and the two scale factors differ
    // so that swapped axes would be noticed.
    EXPECT_EQ(faded->getOpacity(), 100);
    EXPECT_FALSE(faded->isVisible());
    EXPECT_FALSE(faded->isCascadeOpacityEnabled());
    EXPECT_FLOAT_EQ(faded->getScaleX(), 2);
    EXPECT_FLOAT_EQ(faded->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(faded->getRotation(), 90);

    std::string dump = eng::dumpTree(root);
    // The text holds a real line break, but the dump writes it as a backslash and an n, hence the
    // doubled backslash here. On failure the message shows the absent part and the whole dump.
    for (const char* part : {"picture=\"ui/btn.png\"", "text=\"Hi\\nthere\"", "fnt=\"fonts/levelbtn.fnt\"",
                             "percent=40", "plist=\"lizi/star.plist\"", "background=(10,20,30,128)"})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
}

// Button_1 is a child of "bg", so asking the root for it gives null. A path has to name every
// level: leaving out "haogandu" fails, and a first step that matches nothing gives null for the
// whole path.
TEST_F(LayoutLoaderTest, LookupGoesOneLevelAtATime) {
    Node* root = LayoutLoader::createNode(layout("popup.csb"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByName("Button_1"), nullptr);
    EXPECT_EQ(eng::ui::findChildByPath(root, {"bg", "Text_1"}), nullptr);
    EXPECT_EQ(eng::ui::findChildByPath(root, {"nothing", "Text_1"}), nullptr);
    EXPECT_NE(eng::ui::findChildByPath(root, {"bg", "haogandu", "Text_1"}), nullptr);
}

TEST_F(LayoutLoaderTest, CascadeOpacityIsOnUnlessTheFileTurnsItOff) {
    Node* root = LayoutLoader::createNode(layout("popup.csb"));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isCascadeOpacityEnabled());
    Node* bg = root->getChildByName("bg");
    EXPECT_TRUE(bg->isCascadeOpacityEnabled());
    EXPECT_TRUE(bg->getChildByName("Button_1")->isCascadeOpacityEnabled());
    EXPECT_FALSE(bg->getChildByName("faded")->isCascadeOpacityEnabled());
    // Displayed opacity is a node's own opacity scaled by that of its cascading parents. With the
    // root at 0 the result is 0 whatever the button's own value, provided "bg" passes it on.
    root->setOpacity(0);
    EXPECT_EQ(bg->getChildByName("Button_1")->getDisplayedOpacity(), 0);
}

// One unknown node does not spoil the load: the root and "bg" are still built, and the log names
// both the node and its kind.
TEST_F(LayoutLoaderTest, UnknownKindIsLeftOutWithItsSubtreeAndLogged) {
    Node* root = LayoutLoader::createNode(layout("popup.csb"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByName("bg")->getChildByName("mystery"), nullptr);
    EXPECT_TRUE(Log::containsSubstring("node \"mystery\" of unknown kind \"Wobbler\" left out"));
}

TEST_F(LayoutLoaderTest, ListAndPageViewsTakeTheirChildrenAsItemsAndPages) {
    Node* root = LayoutLoader::createNode(layout("lists.csb"));
    ASSERT_NE(root, nullptr);
    auto* list = root->getChildByName<eng::ui::ListView>("ListView");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isScrollBarEnabled());
    auto* pages = root->getChildByName<eng::ui::PageView>("PageView_1");
    ASSERT_NE(pages, nullptr);
    // A child that is not a panel is logged and skipped, so it takes no page index: two pages
    // remain and Panel_3 is at index 1.
    ASSERT_EQ(pages->getPages().size(), 2u);
    EXPECT_EQ(pages->getItem(1)->getName(), "Panel_3");
    EXPECT_EQ(pages->getItem(1)->getContentSize(), Size(720, 1280));
    EXPECT_TRUE(Log::containsSubstring("page \"notapage\" is not a panel; left out"));
}

// A missing timeline is not a failed load. The result is true while its timeline is null, so
// callers have to test the timeline separately before using it.
TEST_F(LayoutLoaderTest, FileWithoutTimelineHasNone) {
    eng::ui::LoadedLayout loaded = LayoutLoader::load(layout("lists.csb"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.timeline, nullptr);
    EXPECT_EQ(LayoutLoader::createTimeline(layout("lists.csb")), nullptr);
    EXPECT_TRUE(Log::contains("Layout: layouts/lists.csb has no timeline"));
}

// Parsed data is shared between loads but nodes are not. Changing one tree must leave the other,
// and the kept data behind both, as they were.
TEST_F(LayoutLoaderTest, AFileIsParsedOnceAndEveryLoadBuildsItsOwnTree) {
    ASSERT_EQ(LayoutLoader::parsedFileCount(), 0u);
    eng::ui::LoadedLayout first = LayoutLoader::load(layout("popup.csb"));
    eng::ui::LoadedLayout second = LayoutLoader::load(layout("popup.csb"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.root, second.root);
    EXPECT_EQ(first.timeline->getTarget(), first.root);
    EXPECT_EQ(second.timeline->getTarget(), second.root);
    Node* firstBg = first.root->getChildByName("bg");
    ASSERT_NE(firstBg, nullptr);
    // Renaming and moving the first panel would show up in the second tree if they shared nodes:
    // the lookup of "bg" there would fail or give position (5, 5).
    firstBg->setName("moved");
    firstBg->setPosition(5, 5);
    Node* secondBg = second.root->getChildByName("bg");
    ASSERT_NE(secondBg, nullptr);
    EXPECT_NE(secondBg, firstBg);
    EXPECT_NE(secondBg->getPosition(), Vec2(5, 5));
    ASSERT_NE(LayoutLoader::createNode(layout("popup.csb")), nullptr);
    ASSERT_NE(LayoutLoader::createTimeline(layout("popup.csb")), nullptr);
    // Two load() calls, one createNode() and one createTimeline() have used popup.csb by now, and
    // together they account for a single parsed file.
    EXPECT_EQ(LayoutLoader::parsedFileCount(), 1u);

    ASSERT_TRUE(LayoutLoader::load(layout("lists.csb")));
    EXPECT_EQ(LayoutLoader::parsedFileCount(), 2u);
    // Resetting the director is what drops the kept files; the count goes from 2 back to 0.
    director().reset();
    EXPECT_EQ(LayoutLoader::parsedFileCount(), 0u);
}

TEST_F(LayoutLoaderTest, AFileChangedOnDiskIsReadAgainOnlyAfterAReset) {
    const std::string path = (writableDir() / "changing.csb").string();
    auto write = [&](const char* name) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the next load reads it.
        std::ofstream(path) << R"({"root": {"kind": "Node", "name": ")" << name << R"("}})";
    };
    auto loadedName = [&] {
        Node* root = LayoutLoader::createNode(path);
        // A failed load becomes the name "none", so it shows as a plain mismatch instead of a null
        // dereference.
        return root ? root->getName() : std::string("none");
    };
    write("first");
    EXPECT_EQ(loadedName(), "first");
    write("second");
    // The file now says "second", but the loader still answers from the copy parsed before the
    // rewrite.
    EXPECT_EQ(loadedName(), "first");
    director().reset();
    EXPECT_EQ(loadedName(), "second");
}

// A preloaded folder is read once, its layout files only: a popup built afterwards takes the
// layout read then, even when its file has changed since.
TEST_F(LayoutLoaderTest, APreloadedFolderIsReadOnceAndOnlyItsLayoutFiles) {
    const std::filesystem::path pack = writableDir() / "pack";
    std::filesystem::create_directories(pack / "popups");
    auto write = [&](const char* file, const char* name) {
        std::ofstream(pack / "popups" / file) << R"({"root": {"kind": "Node", "name": ")" << name << R"("}})";
    };
    write("a.csb", "first");
    write("b.csb", "other");
    // This file holds a layout as well formed as the other two, so nothing but its file name can
    // keep it out of the count.
    write("notes.txt", "none");
    // The folder name given to preloadFolder() is relative to the asset root, so the root has to
    // move to the pack first.
    eng::FileUtils::setAssetRoot(pack.string());
    EXPECT_EQ(LayoutLoader::preloadFolder("popups"), 2);
    // A folder that does not exist counts as 0 files and leaves those already kept alone, so the
    // parsed count stays at 2.
    EXPECT_EQ(LayoutLoader::preloadFolder("missing/"), 0);
    EXPECT_EQ(LayoutLoader::parsedFileCount(), 2u);
    write("a.csb", "second");
    Node* root = LayoutLoader::createNode("popups/a.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "first");
}

// A failed parse is not kept. The second load tries the file again and logs again, and the parsed
// count stays at 0.
TEST_F(LayoutLoaderTest, AFileThatDoesNotParseIsTriedAndLoggedOnEveryLoad) {
    EXPECT_FALSE(LayoutLoader::load("layouts/truncated.csb"));
    EXPECT_FALSE(LayoutLoader::load("layouts/truncated.csb"));
    int lines = 0;
    // Each comparison adds 1 when the whole line is equal and 0 otherwise, so this counts exact
    // matches.
    for (const std::string& line : Log::lines()) lines += line == "Layout: layouts/truncated.csb is not valid JSON";
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(LayoutLoader::parsedFileCount(), 0u);
}

// Faults must be logged on loads served from the kept data too, in the same order and under the
// path the caller used. Whole line lists are compared, so an extra, lost or moved line fails the
// test.
TEST_F(LayoutLoaderTest, AKeptFileLogsItsFaultsOnEveryLoadInTheirPlacesNamingThePathAsAsked) {
    auto linesOfLoad = [](const std::string& path) {
        // Clearing first makes the returned lines belong to this one load.
        Log::clear();
        LayoutLoader::load(path);
        return Log::lines();
    };
    auto expected = [](const std::string& file) {
        const std::string at = "Layout: " + file + ": ";
        // The bad name is reported before the node has one, so the first line says "a node" and
        // later ones show an empty name. The picture line comes from the button itself, which is
        // why it has no file prefix and sits between the loader's own lines.
        return std::vector<std::string>{at + "a node \"name\" should be a string",
                                        "Button: normal picture not found: ui/missing.png",
                                        at + "node \"\" \"name\" should be a string",
                                        at + "node \"\" \"position\" should be a pair of numbers",
                                        at + "node \"\" \"opacity\" should be a whole number in range",
                                        at + "node \"\" \"touch\" should be true or false",
                                        at + "node \"\" \"children\" should be a list",
                                        at + "the timeline \"frames\" should be a whole number in range",
                                        at + "the timeline needs \"frames\"; no timeline"};
    };
    const std::string path = layout("bad_values.csb");
    EXPECT_EQ(linesOfLoad(path), expected(path));
    EXPECT_EQ(linesOfLoad(path), expected(path));
    // The full path leads to the same file, so the parsed count stays at 1 while the log lines
    // carry the longer path.
    const std::string full = eng::FileUtils::fullPathForFilename(path);
    EXPECT_EQ(linesOfLoad(full), expected(full));
    EXPECT_EQ(LayoutLoader::parsedFileCount(), 1u);
}

TEST_F(LayoutLoaderTest, TimelineRunsOnTheRootAndCarriesTheFileEvents) {
    eng::ui::LoadedLayout loaded = LayoutLoader::load(layout("popup.csb"));
    ASSERT_TRUE(loaded);
    // load() has already started the timeline on the root, which makes it the root's one running
    // action.
    EXPECT_EQ(loaded.root->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(loaded.timeline->getLength(), 120);
    ASSERT_EQ(loaded.timeline->getEvents().size(), 1u);
    EXPECT_EQ(loaded.timeline->getEvents()[0].name, "close");
    EXPECT_EQ(loaded.timeline->getEvents()[0].frame, 50);
    // A timeline created on its own has no target; it has no node until the caller runs it on one.
    eng::Timeline* alone = LayoutLoader::createTimeline(layout("popup.csb"));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getTarget(), nullptr);
}

// Pairs a layout that cannot be loaded with text its log line must contain.
struct BadFile {
    const char* path;
    const char* logLine;
};

// GoogleTest finds this function by argument lookup and uses it to show the parameter; without it
// the struct would be printed as raw bytes.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.path; }

// The fixture already derives from testing::Test, so the parameter support comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class LayoutLoaderBadFileTest : public LayoutLoaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LayoutLoaderBadFileTest, GivesNullAndOneLogLine) {
    const BadFile& bad = GetParam();
    eng::ui::LoadedLayout loaded = LayoutLoader::load(bad.path);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.timeline, nullptr);
    EXPECT_TRUE(Log::containsSubstring(bad.logLine)) << bad.path;
    EXPECT_EQ(LayoutLoader::createNode(bad.path), nullptr);
}

// The rows fail at successive stages: reading the file, parsing it, finding an object at the top,
// and building the root. The last row gives just part of its log line, which the substring check
// allows.
INSTANTIATE_TEST_SUITE_P(
    Files, LayoutLoaderBadFileTest,
    ::testing::Values(BadFile{"layouts/absent.csb", "Layout: cannot read layouts/absent.csb"},
                      BadFile{"layouts/truncated.csb", "Layout: layouts/truncated.csb is not valid JSON"},
                      BadFile{"layouts/array.csb", "Layout: layouts/array.csb does not hold a JSON object"},
                      BadFile{"layouts/unknown_root.csb", "the root could not be built"}));

TEST_F(LayoutLoaderTest, OversizedTextIsRefused) {
    // One byte over the limit is the smallest size that has to be refused.
    std::string text(eng::ui::kMaxLayoutFileBytes + 1, ' ');
    EXPECT_FALSE(LayoutLoader::loadFromText(text, "big"));
    EXPECT_TRUE(Log::containsSubstring("Layout: big is"));
}

TEST_F(LayoutLoaderTest, DeepNestingIsCutAtTheDepthLimit) {
    std::string text = "{\"root\":";
    // This opens kMaxLayoutDepth + 2 nested nodes, since the loop runs from 0 to the limit + 1
    // inclusive. The single closing pair and the loop after it close the same number, and the last
    // brace ends the outer object.
    for (int i = 0; i <= eng::ui::kMaxLayoutDepth + 1; ++i) text += "{\"kind\":\"Node\",\"children\":[";
    text += "]}";
    for (int i = 0; i <= eng::ui::kMaxLayoutDepth; ++i) text += "]}";
    text += "}";
    eng::ui::LoadedLayout loaded = LayoutLoader::loadFromText(text, "deep");
    ASSERT_TRUE(loaded);
    int depth = 0;
    // Every node has at most one child, so following the first child counts the levels below the
    // root. With a limit of 3, five nodes are written, four are built and the depth is 3.
    for (const Node* n = loaded.root; !n->getChildren().empty(); n = n->getChildren()[0]) ++depth;
    EXPECT_EQ(depth, eng::ui::kMaxLayoutDepth);
    EXPECT_TRUE(Log::containsSubstring("levels left out"));
}

// Each wrong value falls back alone, so the button is still built: empty name, position (0, 0),
// full opacity and touch left on. A picture that is not found leaves the picture path empty.
TEST_F(LayoutLoaderTest, WrongValuesAreLoggedAndDefaulted) {
    eng::ui::LoadedLayout loaded = LayoutLoader::load(layout("bad_values.csb"));
    ASSERT_TRUE(loaded);
    auto* button = dynamic_cast<eng::ui::Button*>(loaded.root);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getName(), "");
    EXPECT_EQ(button->getPosition(), Vec2(0, 0));
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getNormalPicture(), "");
    EXPECT_EQ(loaded.timeline, nullptr);
    EXPECT_TRUE(Log::containsSubstring("Button: normal picture not found: ui/missing.png"));
    EXPECT_TRUE(Log::containsSubstring("\"position\" should be a pair of numbers"));
    EXPECT_TRUE(Log::containsSubstring("\"opacity\" should be a whole number in range"));
    EXPECT_TRUE(Log::containsSubstring("\"touch\" should be true or false"));
    EXPECT_TRUE(Log::containsSubstring("\"children\" should be a list"));
    // Either message will do here, as both reject the frame count; the timeline is null in either
    // case.
    EXPECT_TRUE(Log::containsSubstring("Timeline: length -4 frames") ||
                Log::containsSubstring("\"frames\" should be a whole number in range"));
}

}  // namespace

namespace {

class LayoutParticleTest : public test::EngineTest {};

TEST_F(LayoutParticleTest, AReadablePlistGivesARealParticleSystemAndAMissingOneAPlaceholder) {
    const char* text = R"({"root": {"kind": "Node", "name": "root", "children": [
        {"kind": "Particle", "name": "Particle_5", "plist": "lizi/jichuxiao.plist"},
        {"kind": "Particle", "name": "gone", "plist": "lizi/no such.plist"}]}})";
    // The tree is never added to a parent, so the RefPtr holds the reference to it after the
    // temporary load result is gone.
    eng::RefPtr<eng::Node> root = eng::ui::LayoutLoader::loadFromText(text, "inline").root;
    ASSERT_TRUE(root);
    // Both nodes have the same kind; whether the plist can be read decides which class is built.
    // The name is kept either way, so lookup works on the placeholder too.
    EXPECT_NE(dynamic_cast<eng::ParticleSystem*>(root->getChildByName("Particle_5")), nullptr);
    EXPECT_NE(dynamic_cast<eng::ui::LayoutParticle*>(root->getChildByName("gone")), nullptr);
}

}  // namespace
