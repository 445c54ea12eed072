/*
 * Turns layout JSON into node trees and timelines in two stages. Compiler checks the parsed JSON
 * once and writes plain recipes, with its complaints stored as lines; Maker then makes nodes from
 * a recipe as often as asked and logs those lines again at fixed points between its calls. Recipes
 * read from files are kept in a FileCache, which load, createNode and createTimeline start from,
 * while loadFromText compiles its text on each call. The order of Compiler's reads and Maker's
 * calls belongs together: it decides the order of the log.
 */
#include "engine/ui_layout.h"

#include "engine/particle.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/director.h"
#include "engine/file_cache.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_list_view.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_page_view.h"
#include "engine/ui_text.h"

namespace eng::ui {

using nlohmann::json;

LayoutParticle* LayoutParticle::create(const std::string& plistPath) { return make<LayoutParticle>(plistPath); }

bool LayoutParticle::init(const std::string& plistPath) {
    if (!Node::init()) return false;
    plist_ = plistPath;
    return true;
}

void LayoutParticle::describe(std::string& out) const {
    if (!plist_.empty()) out += " plist=\"" + plist_ + "\"";
}

Node* findChildByPath(const Node* root, std::initializer_list<std::string> names) {
    const Node* at = root;
    for (const std::string& name : names) {
        // Tested at each step, so a null root or a name not found ends the walk with null. With no
        // names at all the root itself comes back.
        if (!at) return nullptr;
        at = at->getChildByName(name);
    }
    return const_cast<Node*>(at);
}

namespace {

// The only place that turns text into JSON, so that another reader can be put in here.
std::optional<json> parseLayoutJson(const std::string& text, const std::string& source) {
    // Size is checked ahead of parsing, so an oversized text costs no parse; one of exactly
    // kMaxLayoutFileBytes still passes.
    if (text.size() > kMaxLayoutFileBytes) {
        log("Layout: %s is %zu bytes, more than the %zu allowed", source.c_str(), text.size(), kMaxLayoutFileBytes);
        return std::nullopt;
    }
    // The false turns exceptions off: bad text gives a discarded value, which has to be tested
    // before any other use.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        log("Layout: %s is not valid JSON", source.c_str());
        return std::nullopt;
    }
    if (!doc.is_object()) {
        log("Layout: %s does not hold a JSON object", source.c_str());
        return std::nullopt;
    }
    return doc;
}

// kindNamed casts an index in kKindNames to this type and Maker indexes the names by it, so both
// must change together. A new kind also needs a case in Compiler::kindValues and Maker::create,
// and a look at isWidgetKind.
enum class Kind : uint8_t {
    Node, Layout, Button, Text, TextBMFont, ImageView, Sprite, LoadingBar, ListView, PageView, Particle
};

// The kinds by their names in the file, in the order of Kind.
constexpr const char* kKindNames[] = {"Node",   "Layout",     "Button",   "Text",     "TextBMFont", "ImageView",
                                      "Sprite", "LoadingBar", "ListView", "PageView", "Particle"};

std::optional<Kind> kindNamed(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kKindNames); ++i)
        if (name == kKindNames[i]) return static_cast<Kind>(i);
    return std::nullopt;
}

// Maker casts nodes of these kinds to Widget without a check, so a kind that does not make a
// Widget must be excluded here.
bool isWidgetKind(Kind kind) { return kind != Kind::Node && kind != Kind::Sprite && kind != Kind::Particle; }

// What the file says of one node, checked once. Every load makes the node from it with the same
// calls in the same order, and logs the file's faults again in their places: `before` ahead of
// the call that makes the node (which may log a missing picture or font itself), `after` once it
// is made, `zLines` (the parent's complaint about the node's "z") after its subtree.
struct NodeRecipe {
    bool made = false;  // false: left out, and `before` ends with the line that says why
    Kind kind = Kind::Node;
    std::vector<std::string> before, after, zLines;
    std::string what;  // how log lines name the node

    // An empty optional here or below means the file gave no usable value. Maker then skips the
    // setter and the new node keeps its own default.
    std::optional<std::string> picture;  // ImageView, Sprite, LoadingBar; Button: normal; Particle: plist
    std::string pressed, disabled;
    std::optional<std::string> title;
    std::string text, font;  // Text, TextBMFont (font: the .fnt file)
    float fontSize = kDefaultTextFontSize;
    std::optional<Vec2> area;
    bool solid = false;
    std::optional<Color3B> backgroundColor;
    std::optional<uint8_t> backgroundOpacity, scrollBarOpacity;
    std::optional<bool> clipping, scrollBar;
    std::optional<BarDirection> barDirection;
    std::optional<float> percent, margin;
    bool horizontal = false;

    std::optional<std::string> name;
    std::optional<int> tag;
    std::optional<Vec2> anchor, position, scale;
    std::optional<Size> size;
    std::optional<float> rotation;
    std::optional<bool> visible, cascadeColor, touch, enabled, swallow;
    std::optional<uint8_t> opacity;
    std::optional<Color3B> color;
    bool cascadeOpacity = kWidgetCascadeOpacityDefault;
    int z = 0;
    std::vector<NodeRecipe> children;
};

struct TimelineRecipe {
    bool made = false;  // false: no timeline, and `before` ends with the line that says why
    std::vector<std::string> before, after;
    int frames = 0;
    double fps = kTimelineFramesPerSecond;
    // True as soon as the file has the key, even if its value is not a list; setEvents is then
    // called with whatever events were kept, maybe none.
    bool hasEvents = false;
    std::vector<TimelineEvent> events;
};

// A whole file, checked once: its root and its timeline, each made and logged only when asked for.
struct LayoutRecipe {
    // False when the key is missing. A root that is there but faulty leaves this true and
    // root.made false, so build logs a different line for each.
    bool hasRoot = false;
    NodeRecipe root;
    bool hasTimeline = false;
    TimelineRecipe timeline;
};

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Formats into a small buffer first and prints a second time only when the text does not fit.
// vsnprintf returns the full length without the ending zero: 255 characters fit in the 256 bytes,
// 256 do not and take the second pass.
std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    char small[256];
    // The first vsnprintf uses up args, so the second pass needs its own copy, taken beforehand.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, pattern, args);
    va_end(args);
    std::string out;
    if (length < 0) {
        va_end(again);
        return out;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(length));
    } else {
        out.resize(static_cast<std::size_t>(length));
        std::vsnprintf(out.data(), out.size() + 1, pattern, again);
    }
    va_end(again);
    return out;
}

// Reads the JSON into recipes. It logs nothing itself: each complaint goes into the list `lines_`
// points at, without the "Layout: <file>" that a load puts before it, so that each load names the
// file as it was asked for.
class Compiler {
public:
    LayoutRecipe file(const json& doc);

private:
    void say(std::string line) { lines_->push_back(std::move(line)); }
    void bad(const std::string& what, const char* key, const char* expected) {
        say(format(": %s \"%s\" should be %s", what.c_str(), key, expected));
    }
    // Null means the key is absent, which the readers below pass over silently; a key with a wrong
    // value is what they complain about.
    const json* field(const json& o, const char* key) {
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }
    std::optional<double> number(const json& o, const char* key, const std::string& what) {
        const json* v = field(o, key);
        if (!v) return std::nullopt;
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            bad(what, key, "a number");
            return std::nullopt;
        }
        return v->get<double>();
    }
    std::optional<int> integer(const json& o, const char* key, const std::string& what, int lo, int hi) {
        std::optional<double> d = number(o, key, what);
        if (!d) return std::nullopt;
        // Checked as a double before the cast, since casting a value outside int is undefined. For
        // a byte 255 passes, while 256, -1 and 12.5 are refused.
        if (*d != std::floor(*d) || *d < lo || *d > hi) {
            bad(what, key, "a whole number in range");
            return std::nullopt;
        }
        return static_cast<int>(*d);
    }
    std::optional<uint8_t> byte(const json& o, const char* key, const std::string& what) {
        std::optional<int> v = integer(o, key, what, 0, 255);
        if (!v) return std::nullopt;
        return static_cast<uint8_t>(*v);
    }
    std::optional<float> single(const json& o, const char* key, const std::string& what) {
        std::optional<double> v = number(o, key, what);
        if (!v) return std::nullopt;
        return static_cast<float>(*v);
    }
    std::optional<bool> flag(const json& o, const char* key, const std::string& what) {
        const json* v = field(o, key);
        if (!v) return std::nullopt;
        if (!v->is_boolean()) {
            bad(what, key, "true or false");
            return std::nullopt;
        }
        return v->get<bool>();
    }
    std::optional<std::string> text(const json& o, const char* key, const std::string& what) {
        const json* v = field(o, key);
        if (!v) return std::nullopt;
        if (!v->is_string()) {
            bad(what, key, "a string");
            return std::nullopt;
        }
        return v->get<std::string>();
    }
    // A [a, b] or [a, b, c] array of finite numbers.
    std::optional<std::vector<double>> numbers(const json& o, const char* key, const std::string& what,
                                               std::size_t count) {
        const json* v = field(o, key);
        if (!v) return std::nullopt;
        // The length must match exactly; ok then guards the loop, so elements are read only from
        // an array of that size.
        bool ok = v->is_array() && v->size() == count;
        for (std::size_t i = 0; ok && i < count; ++i)
            ok = (*v)[i].is_number() && std::isfinite((*v)[i].get<double>());
        if (!ok) {
            bad(what, key, count == 2 ? "a pair of numbers" : "a list of numbers");
            return std::nullopt;
        }
        std::vector<double> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back((*v)[i].get<double>());
        return out;
    }
    std::optional<Vec2> pair(const json& o, const char* key, const std::string& what) {
        auto v = numbers(o, key, what, 2);
        if (!v) return std::nullopt;
        return Vec2(static_cast<float>((*v)[0]), static_cast<float>((*v)[1]));
    }
    std::optional<Color3B> color(const json& o, const char* key, const std::string& what) {
        auto v = numbers(o, key, what, 3);
        if (!v) return std::nullopt;
        // Clamps before rounding, so out-of-range channels are corrected without a complaint,
        // unlike in byte(): 300 gives 255, -4 gives 0 and 127.5 gives 128.
        auto channel = [](double c) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, c)))); };
        return Color3B{channel((*v)[0]), channel((*v)[1]), channel((*v)[2])};
    }

    NodeRecipe node(const json& desc, int depth);
    // The kind's own values; false when the kind is unknown.
    bool kindValues(NodeRecipe& r, const std::string& kind, const json& desc, const std::string& what);
    void common(NodeRecipe& r, const json& desc, const std::string& what, bool takesSize);
    void children(NodeRecipe& r, const json& desc, int depth, const std::string& what);
    TimelineRecipe timeline(const json& desc);

    // Where say() writes. It points into the recipe being filled, and recipes move when they are
    // returned or stored, so it must be set again before the next complaint.
    std::vector<std::string>* lines_ = nullptr;
};

// Reads the keys of one kind and moves lines_ from before to after once the values needed by the
// creating and loading calls are read. An unknown kind returns with lines_ still on before, where
// node() adds the line saying so.
bool Compiler::kindValues(NodeRecipe& r, const std::string& kindName, const json& desc, const std::string& what) {
    std::optional<Kind> kind = kindNamed(kindName);
    if (!kind) return false;
    r.kind = *kind;
    switch (*kind) {
    case Kind::Node:
    case Kind::PageView:
        break;
    case Kind::Layout:
        if (auto bg = text(desc, "background", what)) {
            if (*bg == "solid") r.solid = true;
            else if (*bg != "none") bad(what, "background", "\"none\" or \"solid\"");
        }
        r.backgroundColor = color(desc, "backgroundColor", what);
        r.backgroundOpacity = byte(desc, "backgroundOpacity", what);
        r.clipping = flag(desc, "clipping", what);
        break;
    case Kind::Button:
        // Without a normal picture the other two are not even read, and r.picture stays empty, so
        // Maker loads nothing.
        if (std::string normal = text(desc, "normal", what).value_or(""); !normal.empty()) {
            r.disabled = text(desc, "disabled", what).value_or("");
            r.pressed = text(desc, "pressed", what).value_or("");
            r.picture = std::move(normal);
        }
        // Title faults are logged after the pictures have been loaded, so the switch comes between
        // the two reads.
        lines_ = &r.after;
        r.title = text(desc, "title", what);
        break;
    case Kind::Text:
        r.fontSize = static_cast<float>(number(desc, "fontSize", what).value_or(kDefaultTextFontSize));
        r.font = text(desc, "font", what).value_or("");
        r.text = text(desc, "text", what).value_or("");
        // Font, size and text go into Text::create, so their faults come before it; the area is
        // set on the finished text.
        lines_ = &r.after;
        r.area = pair(desc, "areaSize", what);
        break;
    case Kind::TextBMFont:
        r.font = text(desc, "fnt", what).value_or("");
        r.text = text(desc, "text", what).value_or("");
        break;
    case Kind::ImageView:
    case Kind::Sprite:
        r.picture = text(desc, "picture", what);
        break;
    case Kind::LoadingBar:
        r.picture = text(desc, "picture", what);
        lines_ = &r.after;
        // An unknown direction is a complaint, not a failure: barDirection stays empty and the bar
        // keeps its default.
        if (auto dir = text(desc, "direction", what)) {
            if (*dir == "left") r.barDirection = BarDirection::Left;
            else if (*dir == "right") r.barDirection = BarDirection::Right;
            else if (*dir == "up") r.barDirection = BarDirection::Up;
            else if (*dir == "down") r.barDirection = BarDirection::Down;
            else bad(what, "direction", "\"left\", \"right\", \"up\" or \"down\"");
        }
        r.percent = single(desc, "percent", what);
        break;
    case Kind::ListView:
        if (auto dir = text(desc, "direction", what)) {
            if (*dir == "horizontal") r.horizontal = true;
            else if (*dir != "vertical") bad(what, "direction", "\"vertical\" or \"horizontal\"");
        }
        r.margin = single(desc, "margin", what);
        r.scrollBar = flag(desc, "scrollBar", what);
        break;
    case Kind::Particle:
        // Set even when the key is missing, since Maker::create dereferences picture for this kind
        // without a test.
        r.picture = text(desc, "plist", what).value_or("");
        break;
    }
    lines_ = &r.after;
    return true;
}

// Reads the keys shared by all kinds, in the order in which their complaints are logged. With
// takesSize false, "size" is skipped without a word, even if the file has it.
void Compiler::common(NodeRecipe& r, const json& desc, const std::string& what, bool takesSize) {
    r.name = text(desc, "name", what);
    r.tag = integer(desc, "tag", what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    r.anchor = pair(desc, "anchor", what);
    if (takesSize) {
        if (auto size = pair(desc, "size", what)) {
            if (size->x < 0 || size->y < 0) bad(what, "size", "two sizes >= 0");
            else r.size = Size(size->x, size->y);
        }
    }
    r.position = pair(desc, "position", what);
    if (const json* scale = field(desc, "scale")) {
        // One number scales both axes, so 2 becomes (2, 2); anything else has to be a pair.
        if (scale->is_number()) {
            if (auto s = single(desc, "scale", what)) r.scale = Vec2(*s, *s);
        } else {
            r.scale = pair(desc, "scale", what);
        }
    }
    r.rotation = single(desc, "rotation", what);
    r.visible = flag(desc, "visible", what);
    r.opacity = byte(desc, "opacity", what);
    r.color = color(desc, "color", what);
    r.cascadeOpacity = flag(desc, "cascadeOpacity", what).value_or(kWidgetCascadeOpacityDefault);
    r.cascadeColor = flag(desc, "cascadeColor", what);
}

// Checks run from shape to name, depth and kind, and each early return leaves made false with the
// reason as the last line in before. Later faults only drop the value or child concerned.
NodeRecipe Compiler::node(const json& desc, int depth) {
    NodeRecipe r;
    lines_ = &r.before;
    if (!desc.is_object()) {
        say(": a node that is not a JSON object left out");
        return r;
    }
    std::string name = text(desc, "name", "a node").value_or("");
    std::string what = "node \"" + name + "\"";
    // The root is depth 0, so a node at kMaxLayoutDepth is still made and one below it is dropped
    // with its children, which bounds the recursion.
    if (depth > kMaxLayoutDepth) {
        say(format(": %s nested deeper than %d levels left out", what.c_str(), kMaxLayoutDepth));
        return r;
    }
    std::optional<std::string> kind = text(desc, "kind", what);
    if (!kind) {
        say(format(": %s has no kind; left out", what.c_str()));
        return r;
    }
    if (!kindValues(r, *kind, desc, what)) {
        say(format(": %s of unknown kind \"%s\" left out", what.c_str(), kind->c_str()));
        return r;
    }
    r.made = true;
    // Texts and sprites take their size from their text and picture.
    bool takesSize = r.kind != Kind::Text && r.kind != Kind::TextBMFont && r.kind != Kind::Sprite;
    common(r, desc, what, takesSize);
    if (isWidgetKind(r.kind)) {
        r.touch = flag(desc, "touch", what);
        r.enabled = flag(desc, "enabled", what);
        r.swallow = flag(desc, "swallow", what);
    }
    if (r.kind == Kind::ListView) r.scrollBarOpacity = byte(desc, "scrollBarOpacity", what);
    children(r, desc, depth, what);
    r.what = std::move(what);
    return r;
}

void Compiler::children(NodeRecipe& r, const json& desc, int depth, const std::string& what) {
    const json* list = field(desc, "children");
    if (!list) return;
    if (!list->is_array()) {
        bad(what, "children", "a list");
        return;
    }
    r.children.reserve(list->size());
    for (const json& childDesc : *list) {
        NodeRecipe child = node(childDesc, depth + 1);
        if (child.made && childDesc.is_object()) {
            // node() has moved lines_ into the child. The z fault names the parent and is kept
            // apart, because Maker logs it after the child's whole subtree.
            lines_ = &child.zLines;
            child.z = integer(childDesc, "z", what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                          .value_or(0);
        }
        // A child that was left out is stored too, so that Maker can log its before lines in the
        // right place.
        r.children.push_back(std::move(child));
    }
    // Goes back to this node's list, as the children left lines_ pointing into recipes since
    // moved.
    lines_ = &r.after;
}

TimelineRecipe Compiler::timeline(const json& desc) {
    TimelineRecipe t;
    lines_ = &t.before;
    if (!desc.is_object()) {
        say(": \"timeline\" should be an object; no timeline");
        return t;
    }
    std::optional<int> frames = integer(desc, "frames", "the timeline", 0, std::numeric_limits<int>::max());
    if (!frames) {
        say(": the timeline needs \"frames\"; no timeline");
        return t;
    }
    t.made = true;
    t.frames = *frames;
    t.fps = number(desc, "fps", "the timeline").value_or(kTimelineFramesPerSecond);
    lines_ = &t.after;
    if (const json* events = field(desc, "events")) {
        t.hasEvents = true;
        if (events->is_array()) {
            for (const json& e : *events) {
                std::optional<int> frame;
                std::optional<std::string> name;
                if (e.is_object()) {
                    // A frame may equal the timeline's length: with 60 frames, 0 to 60 pass and 61
                    // drops the event.
                    frame = integer(e, "frame", "a timeline event", 0, *frames);
                    name = text(e, "name", "a timeline event");
                }
                if (frame && name) t.events.push_back({*frame, *name});
                else say(": a timeline event without a frame or a name left out");
            }
        } else {
            bad("the timeline", "events", "a list");
        }
    }
    return t;
}

LayoutRecipe Compiler::file(const json& doc) {
    LayoutRecipe out;
    if (auto it = doc.find("root"); it != doc.end()) {
        out.hasRoot = true;
        out.root = node(*it, 0);
    }
    if (auto it = doc.find("timeline"); it != doc.end()) {
        out.hasTimeline = true;
        out.timeline = timeline(*it);
    }
    return out;
}



// Makes nodes and timelines from recipes.
class Maker {
public:
    explicit Maker(const std::string& source) : source_(source) {}

    Node* node(const NodeRecipe& r);
    Timeline* timeline(const TimelineRecipe& t);

private:
    Node* create(const NodeRecipe& r);
    void addChildren(Node* node, const NodeRecipe& r);
    void replay(const std::vector<std::string>& lines) const {
        for (const std::string& line : lines) log("Layout: %s%s", source_.c_str(), line.c_str());
    }

    // A reference, so the string must outlive the Maker; build() makes one on its stack for a
    // single call.
    const std::string& source_;
};

// Makes the bare node and sets what only its kind has. Null means that the kind's own create()
// failed, which node() reports.
Node* Maker::create(const NodeRecipe& r) {
    switch (r.kind) {
    case Kind::Node:
        return Node::create();
    case Kind::Layout: {
        Layout* panel = Layout::create();
        if (r.solid) panel->setBackGroundColorType(BackgroundType::Solid);
        if (r.backgroundColor) panel->setBackGroundColor(*r.backgroundColor);
        if (r.backgroundOpacity) panel->setBackGroundColorOpacity(*r.backgroundOpacity);
        if (r.clipping) panel->setClippingEnabled(*r.clipping);
        return panel;
    }
    case Kind::Button: {
        Button* button = Button::create();
        if (r.picture) button->loadTextures(*r.picture, r.pressed, r.disabled);
        replay(r.after);
        if (r.title) button->setTitleText(*r.title);
        return button;
    }
    case Kind::Text: {
        Text* t = Text::create(r.text, r.font, r.fontSize);
        if (!t) return nullptr;
        replay(r.after);
        if (r.area) t->setTextAreaSize({r.area->x, r.area->y});
        return t;
    }
    case Kind::TextBMFont:
        return TextBMFont::create(r.text, r.font);
    case Kind::ImageView: {
        ImageView* image = ImageView::create();
        if (r.picture) image->loadTexture(*r.picture);
        return image;
    }
    case Kind::Sprite: {
        Sprite* sprite = Sprite::create();
        if (r.picture) sprite->setTexture(*r.picture);
        return sprite;
    }
    case Kind::LoadingBar: {
        LoadingBar* bar = LoadingBar::create();
        if (r.picture) bar->loadTexture(*r.picture);
        replay(r.after);
        if (r.barDirection) bar->setDirection(*r.barDirection);
        if (r.percent) bar->setPercent(*r.percent);
        return bar;
    }
    case Kind::ListView: {
        ListView* list = ListView::create();
        if (r.horizontal) list->setDirection(ScrollDirection::Horizontal);
        if (r.margin) list->setItemsMargin(*r.margin);
        if (r.scrollBar) list->setScrollBarEnabled(*r.scrollBar);
        return list;
    }
    case Kind::PageView:
        return PageView::create();
    case Kind::Particle:
        // A particle system that cannot be made, or an empty path, gives a LayoutParticle that
        // remembers the path, so the node still takes its place in the tree.
        if (ParticleSystem* real = r.picture->empty() ? nullptr : ParticleSystem::create(*r.picture)) return real;
        return LayoutParticle::create(*r.picture);
    }
    return nullptr;
}

Node* Maker::node(const NodeRecipe& r) {
    // Comes first even for a node that is left out, since its reason is in these lines.
    replay(r.before);
    if (!r.made) return nullptr;
    Node* node = create(r);
    if (!node) {
        log("Layout: %s: %s of unknown kind \"%s\" left out", source_.c_str(), r.what.c_str(),
            kKindNames[static_cast<std::size_t>(r.kind)]);
        return nullptr;
    }
    // Buttons, texts and bars log their `after` lines in create(), ahead of the values they set there.
    if (r.kind != Kind::Button && r.kind != Kind::Text && r.kind != Kind::LoadingBar) replay(r.after);
    if (r.name) node->setName(*r.name);
    if (r.tag) node->setTag(*r.tag);
    if (r.anchor) node->setAnchorPoint(*r.anchor);
    // This is the virtual call, so for buttons and images it also marks the size as explicit and
    // later pictures leave it alone.
    if (r.size) node->setContentSize(*r.size);
    if (r.position) node->setPosition(*r.position);
    if (r.scale) node->setScale(r.scale->x, r.scale->y);
    if (r.rotation) node->setRotation(*r.rotation);
    if (r.visible) node->setVisible(*r.visible);
    if (r.opacity) node->setOpacity(*r.opacity);
    if (r.color) node->setColor(*r.color);
    node->setCascadeOpacityEnabled(r.cascadeOpacity);
    if (r.cascadeColor) node->setCascadeColorEnabled(*r.cascadeColor);
    if (isWidgetKind(r.kind)) {
        auto* widget = static_cast<Widget*>(node);
        if (r.touch) widget->setTouchEnabled(*r.touch);
        if (r.enabled) widget->setEnabled(*r.enabled);
        if (r.swallow) widget->setSwallowTouches(*r.swallow);
    }
    // Compiler fills this value only for a ListView, which is what makes the cast valid.
    if (r.scrollBarOpacity) static_cast<ListView*>(node)->setScrollBarOpacity(*r.scrollBarOpacity);
    addChildren(node, r);
    return node;
}

// Attaches children by the parent's kind: a list takes widgets as items, a page view takes panels
// as pages, other nodes take any child. A child that does not fit has already been built with its
// subtree when it is turned away.
void Maker::addChildren(Node* node, const NodeRecipe& r) {
    auto* list = r.kind == Kind::ListView ? static_cast<ListView*>(node) : nullptr;
    auto* pages = r.kind == Kind::PageView ? static_cast<PageView*>(node) : nullptr;
    for (const NodeRecipe& childRecipe : r.children) {
        Node* child = this->node(childRecipe);
        if (!child) continue;
        replay(childRecipe.zLines);
        if (list) {
            if (auto* item = dynamic_cast<Widget*>(child)) {
                // pushBackCustomItem is given no z-order, so it is set on the item beforehand.
                item->setLocalZOrder(childRecipe.z);
                list->pushBackCustomItem(item);
            } else {
                log("Layout: %s: list item \"%s\" is not a widget; left out", source_.c_str(),
                    child->getName().c_str());
            }
        } else if (pages) {
            auto* page = dynamic_cast<Layout*>(child);
            // Being a Layout is not enough: one that is also a ScrollContainer is refused.
            if (page && !dynamic_cast<ScrollContainer*>(child)) {
                page->setLocalZOrder(childRecipe.z);
                pages->addPage(page);
            } else {
                log("Layout: %s: page \"%s\" is not a panel; left out", source_.c_str(), child->getName().c_str());
            }
        } else {
            node->addChild(child, childRecipe.z);
        }
    }
}

// Replays in the same places as node(): before lines even when there is no timeline, after lines
// only once it is made.
Timeline* Maker::timeline(const TimelineRecipe& t) {
    replay(t.before);
    if (!t.made) return nullptr;
    Timeline* tl = Timeline::create(t.frames, t.fps);
    if (!tl) return nullptr;
    replay(t.after);
    if (t.hasEvents) tl->setEvents(t.events);
    return tl;
}

struct Parsed {
    Node* root = nullptr;
    Timeline* timeline = nullptr;
};

// Makes the wanted parts only, and logs only for those. If a wanted root fails, the timeline is
// not made either, as it would have nothing to run on.
Parsed build(const LayoutRecipe& recipe, const std::string& source, bool wantRoot, bool wantTimeline) {
    Parsed out;
    Maker maker(source);
    if (wantRoot) {
        if (!recipe.hasRoot) {
            log("Layout: %s has no \"root\" node", source.c_str());
            return out;
        }
        out.root = maker.node(recipe.root);
        if (!out.root) {
            log("Layout: %s: the root could not be built", source.c_str());
            return out;
        }
    }
    if (wantTimeline) {
        // A file without a timeline is normal when the root was asked for too, so it is logged
        // only when the timeline was the sole request.
        if (recipe.hasTimeline) out.timeline = maker.timeline(recipe.timeline);
        else if (!wantRoot) log("Layout: %s has no timeline", source.c_str());
    }
    return out;
}

std::optional<LayoutRecipe> readLayout(const std::string& text, const std::string& source) {
    std::optional<json> doc = parseLayoutJson(text, source);
    if (!doc) return std::nullopt;
    return Compiler().file(*doc);
}

// Layout files read so far, as recipes: a popup opened again builds its tree without reading,
// parsing or checking the file.
FileCache<LayoutRecipe>& parsedFiles() {
    // Allocated once and never deleted, so the cache stays usable while other statics are
    // destroyed at exit.
    static auto* files = new FileCache<LayoutRecipe>();
    return *files;
}

// Null when the file cannot be read or compiled. The recipe belongs to the cache; callers here use
// it at once and do not keep the pointer.
const LayoutRecipe* parsedFile(const std::string& path) {
    return parsedFiles().get(path, [](const std::string& file) -> std::optional<LayoutRecipe> {
        std::optional<std::string> text = FileUtils::getStringFromFile(file);
        if (!text) {
            log("Layout: cannot read %s", file.c_str());
            return std::nullopt;
        }
        return readLayout(*text, file);
    });
}

LoadedLayout runTimeline(const Parsed& p) {
    LoadedLayout out{p.root, p.timeline};
    // The timeline runs as an action of the root, so it starts only when both exist; either way
    // both pointers are handed back.
    if (out.root && out.timeline) out.root->runAction(out.timeline);
    return out;
}

}  // namespace

std::size_t LayoutLoader::parsedFileCount() { return parsedFiles().size(); }

int LayoutLoader::preloadFolder(const std::string& folder) {
    int kept = 0;
    // The comparison adds 1 for a file that gave a recipe and 0 for one that failed, so one bad
    // file does not stop the rest.
    for (const std::string& file : FileUtils::listAssetFolder(folder, ".csb")) kept += parsedFile(file) != nullptr;
    return kept;
}

// Bypasses the cache, so the text is parsed and checked on every call; source only names it in the
// log.
LoadedLayout LayoutLoader::loadFromText(const std::string& text, const std::string& source) {
    std::optional<LayoutRecipe> recipe = readLayout(text, source);
    if (!recipe) return {};
    return runTimeline(build(*recipe, source, true, true));
}

LoadedLayout LayoutLoader::load(const std::string& path) {
    const LayoutRecipe* recipe = parsedFile(path);
    if (!recipe) return {};
    return runTimeline(build(*recipe, path, true, true));
}

// Leaves a timeline in the file alone: it is neither made nor started, and its faults are not
// logged.
Node* LayoutLoader::createNode(const std::string& path) {
    const LayoutRecipe* recipe = parsedFile(path);
    return recipe ? build(*recipe, path, true, false).root : nullptr;
}

// The caller has to run the timeline itself, since no root is made here to run it on.
Timeline* LayoutLoader::createTimeline(const std::string& path) {
    const LayoutRecipe* recipe = parsedFile(path);
    return recipe ? build(*recipe, path, false, true).timeline : nullptr;
}

}  // namespace eng::ui
