// One row or card of a list panel: built for a row kind and an element of a
// JSON array, it remembers which of its pictures the finger came down on.
#pragma once

#include "engine/nodes/Layer.h"

class wexItem : public engine::Layer {
public:
    // Rows see a touch before the lists and modal panels at -128, and still
    // let them have it.
    static constexpr int kTouchPriority = -129;
    // The row of the head-picture chooser.
    static constexpr int kKindHead = 155;

    // Empty and of size zero; touch input enabled. Panels make rows with new
    // and hand their reference to the list.
    wexItem();

    // Builds the row of that kind for element index of the kind's array; a
    // kind without a recipe leaves the row empty, of size zero.
    void initWith(int kind, int index, int offsetX, int offsetY);

    // Records the tag of the touched child for the click listeners and clicks.
    void jugeSelect(int tag);
    // The child under the touch, testing from the last child down to the
    // second (the first is the card); null when none is hit.
    engine::Node* itemForTouch(engine::Touch* touch);
    void selected() { isSelected = true; }
    void unselected() { isSelected = false; }

    void registerWithTouchDispatcher() override;
    // Claims every touch (a tap is reported by the list, not the row) unless
    // the courier upgrade dialog is open.
    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    const char* typeName() const override { return "wexItem"; }

    int tappedTag = 0; // 0 when the last touch hit no child
    int kind = 0;
    int index = 0;
    bool isSelected = false;

private:
    void buildHead();
};
