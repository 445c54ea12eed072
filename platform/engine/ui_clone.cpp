/*
 * Copies a UI subtree by reading each node's state through its getters and setting it on a freshly
 * made node of the same kind. cloneTree goes depth first: copyOne picks the branch for the exact
 * kind and sets the values special to it, copyNode and, for widgets, copyWidget add the shared
 * ones, and then the children are cloned and attached in order. A kind without a branch gives
 * null, which drops that node with its whole subtree.
 */
#include "engine/ui_clone.h"

#include <typeinfo>

#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_list_view.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_page_view.h"
#include "engine/ui_text.h"

namespace eng::ui {

namespace {

// copySize is false where the size should go on following the content, as for texts and sprites.
// Passing true for a button would mark its size as explicit and stop later pictures from resizing
// it.
void copyNode(const Node& from, Node& to, bool copySize) {
    to.setName(from.getName());
    to.setTag(from.getTag());
    to.setAnchorPoint(from.getAnchorPoint());
    to.setIgnoreAnchorForPosition(from.isIgnoreAnchorForPosition());
    if (copySize) to.setContentSize(from.getContentSize());
    to.setPosition(from.getPosition());
    to.setScale(from.getScaleX(), from.getScaleY());
    to.setRotationSkewX(from.getRotationSkewX());
    to.setRotationSkewY(from.getRotationSkewY());
    to.setVisible(from.isVisible());
    to.setOpacity(from.getOpacity());
    to.setColor(from.getColor());
    to.setCascadeOpacityEnabled(from.isCascadeOpacityEnabled());
    to.setCascadeColorEnabled(from.isCascadeColorEnabled());
    to.setAdditiveBlend(from.isAdditiveBlend());
}

void copyWidget(const Widget& from, Widget& to) {
    to.setTouchEnabled(from.isTouchEnabled());
    to.setEnabled(from.isEnabled());
    to.setSwallowTouches(from.isSwallowTouches());
    to.setPropagateTouchEvents(from.isPropagateTouchEvents());
}

void copyPanel(const Layout& from, Layout& to) {
    to.setBackGroundColorType(from.getBackGroundColorType());
    to.setBackGroundColor(from.getBackGroundColor());
    to.setBackGroundColorOpacity(from.getBackGroundColorOpacity());
    to.setClippingEnabled(from.isClippingEnabled());
}

// The copy without its children; null for kinds that cannot be copied.
Node* copyOne(const Node* n) {
    // Exact kinds only: a subclass this function does not know would lose its own state.
    const std::type_info& kind = typeid(*n);
    // The exact match is what makes the static_cast in each branch valid.
    if (kind == typeid(Button)) {
        auto& from = static_cast<const Button&>(*n);
        Button* to = Button::create();
        if (!from.getNormalPicture().empty()) to->loadTextureNormal(from.getNormalPicture());
        // The getters answer with the normal picture for an empty slot, so a path equal to it is
        // not loaded. With normal a.png and no pressed picture both getters give a.png, and the
        // copy's slot stays empty and keeps following its normal picture.
        if (from.getPressedPicture() != from.getNormalPicture()) to->loadTexturePressed(from.getPressedPicture());
        if (from.getDisabledPicture() != from.getNormalPicture()) to->loadTextureDisabled(from.getDisabledPicture());
        to->setTitleText(from.getTitleText());
        // Comes after the loads, and copies the size only if it was set explicitly; otherwise the
        // copy has already taken its size from its own normal picture.
        copyNode(from, *to, from.isContentSizeExplicit());
        copyWidget(from, *to);
        return to;
    }
    if (kind == typeid(ImageView)) {
        auto& from = static_cast<const ImageView&>(*n);
        ImageView* to = ImageView::create();
        if (!from.getPicturePath().empty()) to->loadTexture(from.getPicturePath());
        copyNode(from, *to, from.isContentSizeExplicit());
        copyWidget(from, *to);
        return to;
    }
    if (kind == typeid(LoadingBar)) {
        auto& from = static_cast<const LoadingBar&>(*n);
        LoadingBar* to = LoadingBar::create();
        if (!from.getPicturePath().empty()) to->loadTexture(from.getPicturePath());
        to->setDirection(from.getDirection());
        to->setPercent(from.getPercent());
        copyNode(from, *to, from.isContentSizeExplicit());
        copyWidget(from, *to);
        return to;
    }
    if (kind == typeid(Text)) {
        auto& from = static_cast<const Text&>(*n);
        Text* to = Text::create(from.getString(), from.getFontName(), from.getFontSize());
        const Label* label = from.getLabel();
        // Area and alignment are read from the inner label, which holds them for a Text.
        to->setTextAreaSize(label->getDimensions());
        to->setTextHorizontalAlignment(label->getHorizontalAlignment());
        copyNode(from, *to, false);
        copyWidget(from, *to);
        return to;
    }
    if (kind == typeid(TextBMFont)) {
        auto& from = static_cast<const TextBMFont&>(*n);
        TextBMFont* to = TextBMFont::create(from.getString(), from.getFntFile());
        copyNode(from, *to, false);
        copyWidget(from, *to);
        return to;
    }
    if (kind == typeid(Layout)) {
        auto& from = static_cast<const Layout&>(*n);
        Layout* to = Layout::create();
        copyPanel(from, *to);
        // A panel has no picture or text to take a size from, so its size is copied in every case.
        copyNode(from, *to, true);
        copyWidget(from, *to);
        return to;
    }
    if (kind == typeid(Label)) {
        auto& from = static_cast<const Label&>(*n);
        Label* to = from.isBitmapFont()
                        ? Label::createWithBMFont(from.getBMFontFilePath(), from.getString(),
                                                  from.getHorizontalAlignment())
                        : Label::createWithTTF(from.getString(), from.getFontFile(), from.getFontSize(),
                                               from.getDimensions(), from.getHorizontalAlignment(),
                                               from.getVerticalAlignment());
        // A label that cannot be made is treated like a kind without a branch: cloneTree logs it
        // and leaves it out.
        if (!to) return nullptr;
        to->setVerticalAlignment(from.getVerticalAlignment());
        // createWithBMFont is given no area, so it is set afterwards; the TTF call has already
        // received it.
        if (from.isBitmapFont()) to->setDimensions(from.getDimensions().width, from.getDimensions().height);
        // Only a line height set on purpose is copied, so the copy keeps following its font size.
        float automatic = (from.isBitmapFont() ? kBitmapFontNominalSize : from.getFontSize()) *
                          kDefaultLineHeightPerFontSize;
        if (from.getLineHeight() != automatic) to->setLineHeight(from.getLineHeight());
        to->setTextColor(from.getTextColor());
        if (from.isOutlineEnabled()) to->enableOutline(from.getOutlineColor(), from.getOutlineWidth());
        copyNode(from, *to, false);
        return to;
    }
    if (kind == typeid(Sprite)) {
        auto& from = static_cast<const Sprite&>(*n);
        Sprite* to = Sprite::create();
        // Passes the texture object itself, so both sprites share it; the widgets above load
        // theirs by path.
        if (from.getTexture()) to->setTexture(from.getTexture());
        to->setFlippedX(from.isFlippedX());
        to->setFlippedY(from.isFlippedY());
        to->setGreyscale(from.isGreyscale());
        copyNode(from, *to, false);
        return to;
    }
    // Only the placeholder for a particle file is copied; a running ParticleSystem matches no
    // branch.
    if (kind == typeid(LayoutParticle)) {
        auto& from = static_cast<const LayoutParticle&>(*n);
        LayoutParticle* to = LayoutParticle::create(from.getPlistPath());
        copyNode(from, *to, true);
        return to;
    }
    if (kind == typeid(Node)) {
        Node* to = Node::create();
        copyNode(*n, *to, true);
        return to;
    }
    return nullptr;
}

Node* cloneTree(const Node* n) {
    Node* copy = copyOne(n);
    if (!copy) {
        log("UI copy: a %s (\"%s\") cannot be copied; left out", n->kindName(), n->getName().c_str());
        return nullptr;
    }
    // Children keep their order and z-order. One that cannot be copied is skipped and its siblings
    // still go in.
    for (const Node* child : n->getChildren())
        if (Node* c = cloneTree(child)) copy->addChild(c, child->getLocalZOrder());
    return copy;
}

}  // namespace

Node* cloneNode(const Node* node) {
    if (!node) {
        log("UI copy: null node");
        return nullptr;
    }
    return cloneTree(node);
}

}  // namespace eng::ui
