#include "engine/ui_layout.h"

#include "engine/particle.h"

#include <cmath>
#include <limits>
#include <optional>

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
        if (!at) return nullptr;
        at = at->getChildByName(name);
    }
    return const_cast<Node*>(at);
}

namespace {

// The only place that turns text into JSON, so that another reader can be put in here.
std::optional<json> parseLayoutJson(const std::string& text, const std::string& source) {
    if (text.size() > kMaxLayoutFileBytes) {
        log("Layout: %s is %zu bytes, more than the %zu allowed", source.c_str(), text.size(), kMaxLayoutFileBytes);
        return std::nullopt;
    }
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

class Builder {
public:
    explicit Builder(std::string source) : source_(std::move(source)) {}

    Node* build(const json& desc, int depth);
    Timeline* timeline(const json& desc);

private:
    void bad(const std::string& what, const char* key, const char* expected) {
        log("Layout: %s: %s \"%s\" should be %s", source_.c_str(), what.c_str(), key, expected);
    }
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
        if (*d != std::floor(*d) || *d < lo || *d > hi) {
            bad(what, key, "a whole number in range");
            return std::nullopt;
        }
        return static_cast<int>(*d);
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
        auto channel = [](double c) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, c)))); };
        return Color3B{channel((*v)[0]), channel((*v)[1]), channel((*v)[2])};
    }

    Node* create(const std::string& kind, const json& desc, const std::string& what);
    void applyCommon(Node* node, const json& desc, const std::string& what, bool takesSize);
    void applyWidget(Widget* widget, const json& desc, const std::string& what);
    void addChildren(Node* node, const json& desc, int depth, const std::string& what);

    std::string source_;
};

Node* Builder::create(const std::string& kind, const json& desc, const std::string& what) {
    if (kind == "Node") return Node::create();
    if (kind == "Layout") {
        Layout* panel = Layout::create();
        if (auto bg = text(desc, "background", what)) {
            if (*bg == "solid") panel->setBackGroundColorType(BackgroundType::Solid);
            else if (*bg != "none") bad(what, "background", "\"none\" or \"solid\"");
        }
        if (auto c = color(desc, "backgroundColor", what)) panel->setBackGroundColor(*c);
        if (auto o = integer(desc, "backgroundOpacity", what, 0, 255)) panel->setBackGroundColorOpacity(static_cast<uint8_t>(*o));
        if (auto clip = flag(desc, "clipping", what)) panel->setClippingEnabled(*clip);
        return panel;
    }
    if (kind == "Button") {
        Button* button = Button::create();
        std::string normal = text(desc, "normal", what).value_or("");
        if (!normal.empty())
            button->loadTextures(normal, text(desc, "pressed", what).value_or(""),
                                 text(desc, "disabled", what).value_or(""));
        if (auto title = text(desc, "title", what)) button->setTitleText(*title);
        return button;
    }
    if (kind == "Text") {
        float size = static_cast<float>(number(desc, "fontSize", what).value_or(kDefaultTextFontSize));
        Text* t = Text::create(text(desc, "text", what).value_or(""), text(desc, "font", what).value_or(""), size);
        if (auto area = pair(desc, "areaSize", what)) t->setTextAreaSize({area->x, area->y});
        return t;
    }
    if (kind == "TextBMFont")
        return TextBMFont::create(text(desc, "text", what).value_or(""), text(desc, "fnt", what).value_or(""));
    if (kind == "ImageView") {
        ImageView* image = ImageView::create();
        if (auto picture = text(desc, "picture", what)) image->loadTexture(*picture);
        return image;
    }
    if (kind == "Sprite") {
        Sprite* sprite = Sprite::create();
        if (auto picture = text(desc, "picture", what)) sprite->setTexture(*picture);
        return sprite;
    }
    if (kind == "LoadingBar") {
        LoadingBar* bar = LoadingBar::create();
        if (auto picture = text(desc, "picture", what)) bar->loadTexture(*picture);
        if (auto dir = text(desc, "direction", what)) {
            if (*dir == "left") bar->setDirection(BarDirection::Left);
            else if (*dir == "right") bar->setDirection(BarDirection::Right);
            else if (*dir == "up") bar->setDirection(BarDirection::Up);
            else if (*dir == "down") bar->setDirection(BarDirection::Down);
            else bad(what, "direction", "\"left\", \"right\", \"up\" or \"down\"");
        }
        if (auto percent = number(desc, "percent", what)) bar->setPercent(static_cast<float>(*percent));
        return bar;
    }
    if (kind == "ListView") {
        ListView* list = ListView::create();
        if (auto dir = text(desc, "direction", what)) {
            if (*dir == "horizontal") list->setDirection(ScrollDirection::Horizontal);
            else if (*dir != "vertical") bad(what, "direction", "\"vertical\" or \"horizontal\"");
        }
        if (auto margin = number(desc, "margin", what)) list->setItemsMargin(static_cast<float>(*margin));
        if (auto bar = flag(desc, "scrollBar", what)) list->setScrollBarEnabled(*bar);
        return list;
    }
    if (kind == "PageView") return PageView::create();
    if (kind == "Particle") {
        std::string plist = text(desc, "plist", what).value_or("");
        if (ParticleSystem* real = plist.empty() ? nullptr : ParticleSystem::create(plist)) return real;
        return LayoutParticle::create(plist);
    }
    return nullptr;
}

void Builder::applyCommon(Node* node, const json& desc, const std::string& what, bool takesSize) {
    if (auto name = text(desc, "name", what)) node->setName(*name);
    if (auto tag = integer(desc, "tag", what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        node->setTag(*tag);
    if (auto anchor = pair(desc, "anchor", what)) node->setAnchorPoint(*anchor);
    if (takesSize) {
        if (auto size = pair(desc, "size", what)) {
            if (size->x < 0 || size->y < 0) bad(what, "size", "two sizes >= 0");
            else node->setContentSize({size->x, size->y});
        }
    }
    if (auto position = pair(desc, "position", what)) node->setPosition(*position);
    if (const json* scale = field(desc, "scale")) {
        if (scale->is_number()) {
            if (auto s = number(desc, "scale", what)) node->setScale(static_cast<float>(*s));
        } else if (auto s = pair(desc, "scale", what)) {
            node->setScale(s->x, s->y);
        }
    }
    if (auto rotation = number(desc, "rotation", what)) node->setRotation(static_cast<float>(*rotation));
    if (auto visible = flag(desc, "visible", what)) node->setVisible(*visible);
    if (auto opacity = integer(desc, "opacity", what, 0, 255)) node->setOpacity(static_cast<uint8_t>(*opacity));
    if (auto c = color(desc, "color", what)) node->setColor(*c);
    node->setCascadeOpacityEnabled(flag(desc, "cascadeOpacity", what).value_or(kWidgetCascadeOpacityDefault));
    if (auto cascade = flag(desc, "cascadeColor", what)) node->setCascadeColorEnabled(*cascade);
}

void Builder::applyWidget(Widget* widget, const json& desc, const std::string& what) {
    if (auto touch = flag(desc, "touch", what)) widget->setTouchEnabled(*touch);
    if (auto enabled = flag(desc, "enabled", what)) widget->setEnabled(*enabled);
    if (auto swallow = flag(desc, "swallow", what)) widget->setSwallowTouches(*swallow);
}

Node* Builder::build(const json& desc, int depth) {
    if (!desc.is_object()) {
        log("Layout: %s: a node that is not a JSON object left out", source_.c_str());
        return nullptr;
    }
    std::string name = text(desc, "name", "a node").value_or("");
    std::string what = "node \"" + name + "\"";
    if (depth > kMaxLayoutDepth) {
        log("Layout: %s: %s nested deeper than %d levels left out", source_.c_str(), what.c_str(), kMaxLayoutDepth);
        return nullptr;
    }
    std::optional<std::string> kind = text(desc, "kind", what);
    if (!kind) {
        log("Layout: %s: %s has no kind; left out", source_.c_str(), what.c_str());
        return nullptr;
    }
    Node* node = create(*kind, desc, what);
    if (!node) {
        log("Layout: %s: %s of unknown kind \"%s\" left out", source_.c_str(), what.c_str(), kind->c_str());
        return nullptr;
    }
    // Texts and sprites take their size from their text and picture.
    bool takesSize = *kind != "Text" && *kind != "TextBMFont" && *kind != "Sprite";
    applyCommon(node, desc, what, takesSize);
    if (auto* widget = dynamic_cast<Widget*>(node)) applyWidget(widget, desc, what);
    if (auto* list = dynamic_cast<ListView*>(node))
        if (auto opacity = integer(desc, "scrollBarOpacity", what, 0, 255))
            list->setScrollBarOpacity(static_cast<uint8_t>(*opacity));
    addChildren(node, desc, depth, what);
    return node;
}

void Builder::addChildren(Node* node, const json& desc, int depth, const std::string& what) {
    const json* children = field(desc, "children");
    if (!children) return;
    if (!children->is_array()) {
        bad(what, "children", "a list");
        return;
    }
    auto* list = dynamic_cast<ListView*>(node);
    auto* pages = dynamic_cast<PageView*>(node);
    for (const json& childDesc : *children) {
        Node* child = build(childDesc, depth + 1);
        if (!child) continue;
        int z = childDesc.is_object() ? integer(childDesc, "z", what, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()).value_or(0)
                                      : 0;
        if (list) {
            if (auto* item = dynamic_cast<Widget*>(child)) {
                item->setLocalZOrder(z);
                list->pushBackCustomItem(item);
            } else {
                log("Layout: %s: list item \"%s\" is not a widget; left out", source_.c_str(),
                    child->getName().c_str());
            }
        } else if (pages) {
            auto* page = dynamic_cast<Layout*>(child);
            if (page && !dynamic_cast<ScrollContainer*>(child)) {
                page->setLocalZOrder(z);
                pages->addPage(page);
            } else {
                log("Layout: %s: page \"%s\" is not a panel; left out", source_.c_str(), child->getName().c_str());
            }
        } else {
            node->addChild(child, z);
        }
    }
}

Timeline* Builder::timeline(const json& desc) {
    if (!desc.is_object()) {
        log("Layout: %s: \"timeline\" should be an object; no timeline", source_.c_str());
        return nullptr;
    }
    std::optional<int> frames = integer(desc, "frames", "the timeline", 0, std::numeric_limits<int>::max());
    if (!frames) {
        log("Layout: %s: the timeline needs \"frames\"; no timeline", source_.c_str());
        return nullptr;
    }
    double fps = number(desc, "fps", "the timeline").value_or(kTimelineFramesPerSecond);
    Timeline* tl = Timeline::create(*frames, fps);
    if (!tl) return nullptr;
    if (const json* events = field(desc, "events")) {
        std::vector<TimelineEvent> list;
        if (events->is_array()) {
            for (const json& e : *events) {
                std::optional<int> frame;
                std::optional<std::string> name;
                if (e.is_object()) {
                    frame = integer(e, "frame", "a timeline event", 0, *frames);
                    name = text(e, "name", "a timeline event");
                }
                if (frame && name) list.push_back({*frame, *name});
                else log("Layout: %s: a timeline event without a frame or a name left out", source_.c_str());
            }
        } else {
            bad("the timeline", "events", "a list");
        }
        tl->setEvents(std::move(list));
    }
    return tl;
}

struct Parsed {
    Node* root = nullptr;
    Timeline* timeline = nullptr;
};

Parsed build(const json& doc, const std::string& source, bool wantRoot, bool wantTimeline) {
    Parsed out;
    Builder builder(source);
    if (wantRoot) {
        auto it = doc.find("root");
        if (it == doc.end()) {
            log("Layout: %s has no \"root\" node", source.c_str());
            return out;
        }
        out.root = builder.build(*it, 0);
        if (!out.root) {
            log("Layout: %s: the root could not be built", source.c_str());
            return out;
        }
    }
    if (wantTimeline) {
        auto it = doc.find("timeline");
        if (it != doc.end()) out.timeline = builder.timeline(*it);
        else if (!wantRoot) log("Layout: %s has no timeline", source.c_str());
    }
    return out;
}

// Layout files parsed so far: a popup opened again builds its tree from the parsed text without
// reading or parsing the file.
FileCache<json>& parsedFiles() {
    static auto* files = new FileCache<json>();
    return *files;
}

const json* parsedFile(const std::string& path) {
    return parsedFiles().get(path, [](const std::string& file) -> std::optional<json> {
        std::optional<std::string> text = FileUtils::getStringFromFile(file);
        if (!text) {
            log("Layout: cannot read %s", file.c_str());
            return std::nullopt;
        }
        return parseLayoutJson(*text, file);
    });
}

LoadedLayout runTimeline(const Parsed& p) {
    LoadedLayout out{p.root, p.timeline};
    if (out.root && out.timeline) out.root->runAction(out.timeline);
    return out;
}

}  // namespace

std::size_t LayoutLoader::parsedFileCount() { return parsedFiles().size(); }

LoadedLayout LayoutLoader::loadFromText(const std::string& text, const std::string& source) {
    std::optional<json> doc = parseLayoutJson(text, source);
    if (!doc) return {};
    return runTimeline(build(*doc, source, true, true));
}

LoadedLayout LayoutLoader::load(const std::string& path) {
    const json* doc = parsedFile(path);
    if (!doc) return {};
    return runTimeline(build(*doc, path, true, true));
}

Node* LayoutLoader::createNode(const std::string& path) {
    const json* doc = parsedFile(path);
    return doc ? build(*doc, path, true, false).root : nullptr;
}

Timeline* LayoutLoader::createTimeline(const std::string& path) {
    const json* doc = parsedFile(path);
    return doc ? build(*doc, path, false, true).timeline : nullptr;
}

}  // namespace eng::ui
