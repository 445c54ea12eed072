// A scrolling list of widgets, vertical (items from the top down) or horizontal (from the left).
//
// Items sit on the inner container, which is as long as the items and their margins, and at
// least as big as the view. Items are centred across the list. Any change of the items lays
// the list out again at once and keeps the content's leading end (top, or left) where it was,
// clamped to the new scroll range; a new list shows its leading end.
//
// The item model is a template the list copies (a deep clone keeping names, pictures, texts,
// labels, sizes and the widget flags; touch callbacks are not copied, and skeletons, armatures
// and particle systems are left out: add them to each item after copying, see ui_clone.h).
#pragma once

#include <vector>

#include "engine/ui_scroll_container.h"

namespace eng::ui {

class ListView : public ScrollContainer {
public:
    static ListView* create();
    bool init() override;

    void setDirection(ScrollDirection direction);
    // Space between neighbouring items, in points.
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }

    // The list keeps a reference; the model itself stays wherever it is in the tree.
    void setItemModel(Widget* model) { model_ = model; }
    Widget* getItemModel() const { return model_.get(); }
    // Add a clone of the model; logged no-ops without a model.
    void pushBackDefaultItem();
    void insertDefaultItem(int index);
    void pushBackCustomItem(Widget* item);
    // Index 0 puts the item first; an index past the end or below 0 is logged and ignored.
    void insertCustomItem(Widget* item, int index);
    void removeItem(int index);
    void removeAllItems();
    // Null, without a log line, outside the list.
    Widget* getItem(int index) const;
    const std::vector<Widget*>& getItems() const { return items_; }
    int getIndex(const Widget* item) const;

    // Scrolls so that the item's point at `itemAnchor` (fractions of its box) shows at the view
    // point `ratioInView` (fractions of the view), clamped to the scroll range. An index outside
    // the list leaves the list where it is (logged).
    void jumpToItem(int index, const Vec2& ratioInView, const Vec2& itemAnchor);

    void setContentSize(const Size& size) override;
    const char* kindName() const override { return "ListView"; }

protected:
    void onContentRemoved(Node* child) override;

private:
    void relayout();

    std::vector<Widget*> items_;  // children of the inner container, in list order
    RefPtr<Widget> model_;
    float margin_ = 0.0f;
};

}  // namespace eng::ui
