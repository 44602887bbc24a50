// The title screen's panels: main menu, sound, help, about, user centre and
// the two account forms. They only draw; the title screen decides what each
// button does.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

using engine::Vec2;

namespace {

// One button of a panel's menu: picture, tag, design point, anchor flag
// (0 top-left, 1 centred).
struct Button {
    const char* picture;
    int tag;
    Vec2 point;
    int anchor;
};

// A picture on the back picture, top-left anchored at a design point.
struct Picture {
    const char* name;
    Vec2 point;
};

// The five small buttons stand in a row at y 295, 55 apart from x 20 to x 240, and are placed by
// their centres. The last entry is placed by its top-left corner.
const Button kMainMenu[] = {
    {"bangzhu.png", 251, Vec2(20, 295), 1}, {"ui_guanyu.png", 267, Vec2(75, 295), 1},
    {"shezhi.png", 250, Vec2(130, 295), 1}, {"ui_tuichu.png", 263, Vec2(185, 295), 1},
    {"more.png", 252, Vec2(240, 295), 1},   {"anniu-jinruyouxi.png", 270, Vec2(210, 110), 0},
};

// The first entry carries kTagSoundBox because buildSound looks it up by that tag to put the check
// mark on it.
const Button kSound[] = {
    {"duihao0.png", subLayer::kTagSoundBox, Vec2(132, 96), 0},
    {"ui-anniu7.png", 127, Vec2(236, -13), 0},
};

// Both text panels use this table, so tag 119 is the same on either one; state tells the two
// panels apart.
const Button kTextPanel[] = {
    {"ui-anniu7.png", 119, Vec2(419, 0), 0},
};

// The last button is placed by its centre, while the same picture in the sound, login and
// registration tables is placed by its top-left corner, so its point can't be copied between them
// without changing the anchor too.
const Button kUserCentre[] = {
    {"ui_anniu4.png", 52, Vec2(103, 20), 0},
    {"ui_anniu5.png", 51, Vec2(103, 80), 0},
    {"ui_anniu6.png", 55, Vec2(103, 140), 0},
    {"ui-anniu7.png", 127, Vec2(245, 10), 1},
};

const Picture kLoginPictures[] = {
    {"ui_zi0.png", Vec2(19, 25)},
    {"ui_zi1.png", Vec2(19, 45)},
};

// Tags 57 and 58 share one picture, so only tag and point tell them apart. Tags 50, 57, 58 and 127
// have the same points in kRegistration; move them in both tables to keep the two forms alike.
const Button kLogin[] = {
    {"ui-anniu13.png", 50, Vec2(98, 147), 0},
    {"ui_kongge.png", 57, Vec2(76, 22), 0},
    {"ui_kongge.png", 58, Vec2(76, 45), 0},
    {"ui-anniu7.png", 127, Vec2(236, -13), 0},
};

// Before the head: title, and the captions beside the boxes and the head.
const Picture kRegistrationPictures[] = {
    {"ui_zi4.png", Vec2(90, -21)}, {"ui_zi0.png", Vec2(19, 25)},  {"ui_zi1.png", Vec2(19, 45)},
    {"ui_zi2.png", Vec2(19, 67)},  {"ui_zi3.png", Vec2(19, 105)},
};
// One unit right of and below kHeadFrame's point, (71, 93) against (70, 92), so the head sits just
// inside the frame's corner. Move both together.
const Vec2 kHeadPoint(71, 93);
// The frame is added after the head; at equal z the later child would be drawn on top.
const int kHeadZ = 3;
const Picture kHeadFrame = {"ui1.png", Vec2(70, 92)};

// Tag 257 is used twice, 64 apart, so both areas report the same choice, and a lookup by that tag
// can't tell them apart.
const Button kRegistration[] = {
    {"ui_anniu0.png", 49, Vec2(124, 91), 0}, {"touming.png", 257, Vec2(124, 117), 0},
    {"touming.png", 257, Vec2(188, 117), 0}, {"ui-anniu13.png", 50, Vec2(98, 147), 0},
    {"ui_kongge.png", 57, Vec2(76, 22), 0},  {"ui_kongge.png", 58, Vec2(76, 45), 0},
    {"ui_kongge.png", 59, Vec2(76, 66), 0},  {"ui-anniu7.png", 127, Vec2(236, -13), 0},
};

// Adjacent literals join into one string. A piece without a closing \n runs on into the next one,
// so a break in the source is not always a break on screen.
const char kHelpText[] =
    "建立最IN最潮的国际化都市，在这里你可以管控自己城市里的一切东西，做一个新潮的市长！\n"
    "收入：购入自己的第一辆货车\n"
    "城市繁荣度：健在一个属于自己的商场\n"
    "停车位：如果你好友的货车抵达后可以点击帮助他们返回自己的城市，同时还能增加自己的收入\n"
    "邀请好友：邀请好友一起打造超级城市，好友不但能够帮你迷路的货车重返家园还能够给你带来额外的"
    "惊喜！\n"
    "建立一个属于自己的超级繁华都市：奢饰品商店、女人街、居酒屋等达人们必逛的店等你来建造\n"
    "为你的停车位井上添花：独特为达人专门设计的数十种停车位喷涂让你的城市更加的抢眼，成为好友讨论的"
    "焦点。";

// The developer notice. Company, phone and address are placeholders that
// name no real company.
const char kAboutText[] = "开发商：\n"
                          "示例游戏开发有限公司拥有本游戏软件的著作权，并获授权在中国大陆地区商业"
                          "运营本游戏，同时负责本游戏的客服与技术支持。\n"
                          "客服电话：\n"
                          "000-00000000\n"
                          "客服邮箱：\n"
                          "support@example.com";

} // namespace

// The menu of a button table on the back picture.
template <std::size_t N> static void addButtons(subLayer& panel, const Button (&buttons)[N]) {
    // addMenu takes parallel lists: index i in each of the four describes the same button, so they
    // are filled together.
    std::vector<std::string> images;
    std::vector<Vec2> points;
    std::vector<int> tags, anchors;
    for (const Button& b : buttons) {
        images.push_back(b.picture);
        points.push_back(b.point);
        tags.push_back(b.tag);
        anchors.push_back(b.anchor);
    }
    // spr_back is dereferenced here, so a builder must create its back picture before it calls
    // addButtons.
    panel.addMenu(images, points, static_cast<int>(N), tags, panel.spr_back,
                  panel.spr_back->getContentSize().height, subLayer::kTagMenu, anchors);
}

// The kind goes into both state and Lib::subState before anything is built. Kinds 269, 256 and 268
// ignore centre. An unknown kind still sets the state but builds nothing, and spr_back is not set
// here.
void subLayer::initLayer3(const Vec2& centre, int kind, TestController* title) {
    owner = nullptr;
    controller = title;
    state = kind;
    Lib::subState = kind;
    isClose = false;
    switch (kind) {
    case 269: buildMainMenu(); break;
    case 250: buildSound(centre); break;
    case 256: buildTextPanel(kHelpText); break;
    case 268: buildTextPanel(kAboutText); break;
    case 224: buildUserCentre(centre); break;
    case 223: buildLogin(centre); break;
    case 146: buildRegistration(centre); break;
    default: break;
    }
}

// --- The shared frame ---

// A missing picture still gives a back picture, so that the buttons stand.
static engine::Sprite* backPicture(const std::string& name) {
    if (engine::Sprite* picture = MySprite::createSpr(name)) return picture;
    return engine::Sprite::create();
}

// Centred in the window and shown without a fade: a 960 by 640 window puts it at (480, 320).
void subLayer::addFixedBack(const std::string& picture) {
    spr_back = backPicture(picture);
    const engine::Size win = Lib::getWinSize();
    spr_back->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(spr_back, 0);
}

// Unlike addFixedBack, this doesn't place or add the picture itself; Lib::actionFade gets the
// layer, the picture and the centre.
void subLayer::addPopInBack(const std::string& picture, const Vec2& centre) {
    spr_back = backPicture(picture);
    Lib::actionFade(this, spr_back, centre);
}

// A missing picture is skipped, so the rest of the panel is still built.
void subLayer::addTitlePicture(const std::string& picture, const Vec2& point, int z, int tag) {
    engine::Sprite* sprite = MySprite::createSpr(picture);
    if (!sprite) return;
    sprite->setAnchorPoint(Vec2(0, 1));
    // The sprite becomes a child of spr_back, so the scaled point is converted with that picture's
    // height, not the window's.
    sprite->setPosition(Lib::ccpNode2(spr_back->getContentSize().height,
                                      Vec2(Lib::padXy(point.x), Lib::padXy(point.y))));
    spr_back->addChild(sprite, z, tag);
}

// --- Kinds ---

void subLayer::buildMainMenu() {
    addFixedBack("main2.png");
    if (engine::Sprite* popup = engine::Sprite::create("ui_tanchu0.png")) {
        const engine::Size size = spr_back->getContentSize();
        // Half of the back picture's own size, not the window's, because the popup is its child.
        popup->setPosition(Vec2(size.width / 2, size.height / 2));
        spr_back->addChild(popup);
    }
    addButtons(*this, kMainMenu);
}

void subLayer::buildSound(const Vec2& centre) {
    Lib::addBantou(this);
    addPopInBack("ui_tanchu0.png", centre);
    addButtons(*this, kSound);
    const float height = spr_back->getContentSize().height;
    addLable(msgText[100][Lib::langue], engine::Size(500, 30), 10, Lib::colorHei,
             Lib::ccpNode2(height, Vec2(Lib::padXy(80), Lib::padXy(93))), 1, spr_back, false, "");
    // The mark stands for sound effects being on when the panel is built; with them off the box
    // stays empty.
    if (!Setting::isSoundEffect) return;
    // The box is two levels down: the menu under spr_back, then the button under the menu. Either
    // lookup may give null, and then no mark is drawn.
    engine::Node* menu = spr_back->getChildByTag(kTagMenu);
    engine::Node* box = menu ? menu->getChildByTag(kTagSoundBox) : nullptr;
    if (box) addCheckMark(box);
}

// With cachedFrame the mark comes from the loaded sprite frames by frame name, otherwise from the
// picture file. Without a picture the box is left unmarked.
void subLayer::addCheckMark(engine::Node* box, bool cachedFrame) {
    engine::Sprite* mark = cachedFrame ? engine::Sprite::createWithSpriteFrameName("duihao1.png")
                                       : engine::Sprite::create("duihao1.png");
    if (!mark) return;
    // Cut to whole numbers before the halving, which cuts too.
    const engine::Size size = box->getContentSize();
    // A box 45.8 wide is cut to 45 and halved to 22, not 22.9, so the mark lands on whole
    // coordinates.
    mark->setPosition(Vec2(static_cast<float>(static_cast<int>(size.width) / 2),
                           static_cast<float>(static_cast<int>(size.height) / 2)));
    box->addChild(mark, 0, kTagCheckMark);
}

void subLayer::buildTextPanel(const char* text) {
    Lib::addBantou(this);
    addFixedBack("back7.png");
    addButtons(*this, kTextPanel);
    const float height = spr_back->getContentSize().height;
    // The box is as wide as the text may run and grows downwards with it.
    addLable(text, engine::Size(Lib::padXy(370.0f), 0), 10, engine::Color3B(0, 0, 0),
             Lib::ccpNode2(height, Vec2(Lib::padXy(40), Lib::padXy(40))), 1, spr_back, false, "");
}

void subLayer::buildUserCentre(const Vec2& centre) {
    addPopInBack("ui_tanchu0.png", centre);
    addTitlePicture("ui_zi6.png", Vec2(90, -21));
    addButtons(*this, kUserCentre);
}

void subLayer::buildLogin(const Vec2& centre) {
    addPopInBack("ui_tanchu0.png", centre);
    for (const Picture& p : kLoginPictures) addTitlePicture(p.name, p.point);
    addButtons(*this, kLogin);
}

void subLayer::buildRegistration(const Vec2& centre) {
    // Copied before the panel is built, so the head drawn is the one chosen on entry.
    const std::string head = Lib::HeadImg;
    addPopInBack("ui_tanchu0.png", centre);
    for (const Picture& p : kRegistrationPictures) addTitlePicture(p.name, p.point);
    // The head goes in between the captions and its frame, which is why the frame is kept out of
    // kRegistrationPictures.
    addRegistrationHead(head);
    addTitlePicture(kHeadFrame.name, kHeadFrame.point);
    addButtons(*this, kRegistration);
}

void subLayer::addRegistrationHead(const std::string& headNumber) {
    // Number "3" gives "ui-touxiang3.png". A number without a picture leaves the frame empty, and
    // then no child carries kTagHead.
    addTitlePicture("ui-touxiang" + headNumber + ".png", kHeadPoint, kHeadZ, kTagHead);
}
