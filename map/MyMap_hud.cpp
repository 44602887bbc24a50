// The HUD of the map layer: the owner's head picture in its frame and the
// icons of the timed bonuses.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/base/Log.h"
#include "map/MySprite.h"

void MyMap::drawUserInfo() {
    const engine::Size win = Lib::getWinSize();
    engine::Sprite* frame = MySprite::createSpr("ui1.png");
    if (!frame) {
        engine::log("HUD picture ui1.png cannot be loaded");
        return;
    }
    frame->setAnchorPoint(engine::Vec2(0, 1));
    frame->setPosition(0, win.height);
    addChild(frame, 0, kTagHeadFrame);

    engine::Sprite* head = MySprite::createSpr("ui-touxiang" + Lib::HeadImg + ".png");
    if (!head) head = MySprite::createSpr("ui-touxiang1.png");
    if (!head) return;
    head->setAnchorPoint(engine::Vec2(-0.1f, -0.1f));
    head->setPosition(0, 0);
    frame->addChild(head, 0, kTagHeadPicture);
}

void MyMap::addIsItem() {
    // Design points of the three slots; a new icon takes the first free one.
    static const engine::Vec2 kSlots[] = {{176, 21}, {199, 21}, {219, 21}};
    struct Bonus {
        bool on;
        engine::Sprite** icon;
        const char* picture;
    };
    const Bonus bonuses[] = {{myDb::isExp, &expIcon, "exp_0.png"},
                             {myDb::isIncome, &incomeIcon, "income_0.png"},
                             {myDb::isSpeed, &speedIcon, "speed_0.png"}};
    int shown = (expIcon ? 1 : 0) + (incomeIcon ? 1 : 0) + (speedIcon ? 1 : 0);
    const float height = Lib::getWinSize().height;
    for (const Bonus& bonus : bonuses) {
        if (!bonus.on || *bonus.icon || shown >= 3) continue;
        engine::Sprite* icon = engine::Sprite::create(bonus.picture);
        if (!icon) {
            engine::log("HUD picture %s cannot be loaded", bonus.picture);
            continue;
        }
        icon->setAnchorPoint(engine::Vec2(0, 1));
        icon->setPosition(Lib::padXy(kSlots[shown].x), height - Lib::padXy(kSlots[shown].y));
        addChild(icon);
        *bonus.icon = icon;
        ++shown;
    }
}
