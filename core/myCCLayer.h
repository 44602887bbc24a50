// The base of every modal panel and of the map layer: a layer that answers
// taps on its own menus and on the message dialogs opened over it.
#pragma once

#include "engine/nodes/Layer.h"

class myCCLayer : public engine::Layer {
public:
    ~myCCLayer() override;

    // A button of one of the layer's own menus was tapped; the item carries
    // the button's tag.
    virtual void CallBack(engine::Ref* item) = 0;
    // A button of a message dialog opened over the layer was tapped; the
    // dialog kind is the one opened last.
    virtual void CallBack_M(engine::Ref* item) = 0;
    // A panel that this layer owns has left the stage, however it went; the
    // layer lets go of any pointer to it.
    virtual void panelGone(myCCLayer*) {}
};
