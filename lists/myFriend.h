// The friends panel: friends, recommendations, requests, search results, bag
// and mailbox over the map.
#pragma once

#include "core/myCCLayer.h"

class myFriend : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(myFriend)
    myFriend();
    ~myFriend() override;

    // The live friends panel, or null.
    static myFriend* instance;

    void CallBack(engine::Ref* item) override;
    void CallBack_M(engine::Ref* item) override;
    const char* typeName() const override { return "myFriend"; }

    // The user id of the player chosen last in the panel's list.
    int selectedUid = 0;
};
