// What each dialog kind shows: its buttons, where and how its text stands and
// its extra pictures, as one table of layouts; with the two kinds that build
// more, the mail reader and the level-up dialog.
#include "widgets/Message.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

#include <algorithm>
#include <cstdio>

using engine::TextHAlignment;
using engine::Vec2;

namespace {

// Positions are design units from the background's top-left corner (a
// negative y lies above its top edge); a button's is its top-left corner.
struct Button {
    const char* picture;
    float x, y;
    int tag;
};

enum class TextFrom { None, DialogText, Recipient, Mail };
enum class Extra { None, HeadPicture, CourierPicture, ItemPicture, LevelUp };

struct TextLayout {
    TextFrom from;
    float boxWidth; // > 0: that width; otherwise the background's width plus this
    bool textHigh;  // the box is as high as the text, else as the background
    TextHAlignment align;
    Vec2 anchor;
    bool xAtCentre; // x is half the background's width instead of x below
    float x, y;
    bool fromBottom; // y is measured up from the bottom edge
};

struct Layout {
    Button buttons[5];
    int buttonCount;
    TextLayout text;
    Extra extra;
};

constexpr Button kOk{"ui-anniu13.png", 17, 140, 113};
constexpr Button kCancel{"ui-anniu14.png", 168, 140, 119};
constexpr Button kClose{"ui-anniu7.png", 236, -13, 119};
constexpr Button kOkMiddle{"ui-anniu13.png", 95, 140, 113};

constexpr TextLayout kNoText{TextFrom::None, 0, false, TextHAlignment::Center, {0, 0}, false, 0, 0,
                             false};
constexpr TextLayout kTextTopLeft{
    TextFrom::DialogText, -10, false, TextHAlignment::Center, {0, 1}, false, 0, 0, false};
constexpr TextLayout kTextTopCentre{
    TextFrom::DialogText, -10, false, TextHAlignment::Center, {0.5f, 1}, true, 0, 0, false};
constexpr TextLayout kTextNarrowCentre{
    TextFrom::DialogText, -20, false, TextHAlignment::Center, {0.5f, 1}, true, 0, 0, false};

const Layout kConfirm{{kOk, kCancel}, 2, kTextTopLeft, Extra::None};
const Layout kConfirmCentred{{kOk, kCancel}, 2, kTextTopCentre, Extra::None};
const Layout kCloseCorner{{kOk, kCancel, kClose}, 3, kTextNarrowCentre, Extra::None};
const Layout kNotice{{kOkMiddle, kClose}, 2, kTextNarrowCentre, Extra::None};
const Layout kNetworkNotice{{kOkMiddle}, 1, kTextNarrowCentre, Extra::None};
const Layout kFriendRequest{
    {kOk, {"ui-jujue.png", 168, 140, 116}, kClose}, 3, kTextTopLeft, Extra::None};
const Layout kFriendDetail{{{"ui-anniu15.png", 14, 138, 75},
                            kClose,
                            {"ui-anniu16.png", 94, 138, 76},
                            {"ui-anniu22.png", 177, 138, 79}},
                           4,
                           kNoText,
                           Extra::HeadPicture};
// A friend whose head picture number is "0".
const Layout kFriendDetailNoHead{
    {{"ui-anniu15.png", 94, 138, 75}, kClose}, 2, kNoText, Extra::HeadPicture};
const Layout kPlayerDetail{{{"ui-anniu15.png", 14, 138, 75},
                            {"ui-anniu7.png", 238, -8, 119},
                            {"ui-anniu35.png", 177, 138, 78}},
                           3,
                           kNoText,
                           Extra::HeadPicture};
// Entry 3 is the mail area (Message::addMenu turns it into the editor).
const Layout kWriteMail{{{"ui-anniu23.png", 14, 138, 81},
                         kClose,
                         {"ui-anniu14.png", 177, 138, 119},
                         {"touming.png", 16, 37, Message::kTagMailArea}},
                        4,
                        kNoText,
                        Extra::None};
const Layout kWriteMailTo{
    {{"ui-anniu23.png", 14, 138, 81},
     kClose,
     {"ui-anniu14.png", 177, 138, 119},
     {"touming.png", 16, 37, Message::kTagMailArea},
     {"ui-anniu29.png", 172, 10, 83}},
    5,
    {TextFrom::Recipient, -10, true, TextHAlignment::Left, {0, 1}, false, 20, 15, false},
    Extra::None};
const Layout kBagItem{
    {{"ui-anniushiyong.png", 17, 140, 117}, {"ui-anniuchushou.png", 168, 140, 118}, kClose},
    3,
    {TextFrom::DialogText, -20, false, TextHAlignment::Center, {0, 1}, false, 10, 0, false},
    Extra::None};
const Layout kMailReader{
    {{"ui-anniu26.png", 17, 140, 114}, {"ui-anniu27.png", 168, 140, 115}, kClose},
    3,
    {TextFrom::Mail, -20, false, TextHAlignment::Left, {0, 0}, false, 10, 20, true},
    Extra::None};
const Layout kCourier{
    {{"ui-market-shengji.png", 17, 140, 98}, {"ui-anniuchushou.png", 168, 140, 99}, kClose},
    3,
    kNoText,
    Extra::CourierPicture};
const Layout kLevelUp{{{"ui-anniu7.png", 412, 17, 119}}, 1, kNoText, Extra::LevelUp};
const Layout kShopBuy{
    {{"ui-market-buy.png", 95, 138, 1}, kClose},
    2,
    {TextFrom::DialogText, 119, true, TextHAlignment::Left, {0, 1}, false, 125, 40, false},
    Extra::ItemPicture};

struct KindLayout {
    int kind;
    const Layout* layout;
};

// Every kind the game opens; any other number is a confirm dialog.
const KindLayout kKinds[] = {
    {69, &kConfirm},         {71, &kConfirm},     {72, &kFriendDetail}, {73, &kFriendRequest},
    {74, &kPlayerDetail},    {77, &kCloseCorner}, {79, &kWriteMail},    {80, &kWriteMailTo},
    {84, &kBagItem},         {85, &kMailReader},  {86, &kNotice},       {87, &kNetworkNotice},
    {88, &kCloseCorner},     {92, &kCloseCorner}, {95, &kCourier},      {97, &kLevelUp},
    {100, &kConfirm},        {101, &kConfirm},    {105, &kConfirm},     {106, &kConfirm},
    {108, &kConfirmCentred}, {109, &kConfirm},    {110, &kConfirm},     {111, &kConfirm},
    {121, &kCloseCorner},    {122, &kConfirm},    {123, &kShopBuy},     {124, &kShopBuy},
    {125, &kShopBuy},
};

const Layout& layoutFor(int kind) {
    if (kind == 72 && Lib::HeadImgTemp == "0") return kFriendDetailNoHead;
    for (const KindLayout& entry : kKinds)
        if (entry.kind == kind) return *entry.layout;
    return kConfirm;
}

Vec2 doubled(float x, float y) { return Vec2(Lib::padXy(x), Lib::padXy(y)); }

// At most max bytes, never ending inside a UTF-8 character: a character
// that would cross the limit is left out whole.
std::string cutAtCharacter(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// The mail as the reader shows it. Sender, content and time are the server's
// texts: they only fill the table's own format, and the result is sized to
// them before it is capped.
std::string mailText(const Json::Value& mail) {
    const std::string name = Lib::jsonText(mail, "name");
    const std::string content = Lib::jsonText(mail, "content");
    const std::string times = Lib::jsonText(mail, "times");
    const char* format = msgText[87][Lib::langue];
    const int size =
        std::snprintf(nullptr, 0, format, name.c_str(), content.c_str(), times.c_str());
    if (size <= 0) return std::string();
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, name.c_str(), content.c_str(), times.c_str());
    text.resize(static_cast<std::size_t>(size));
    return cutAtCharacter(std::move(text), Message::kMailTextMax);
}

// The mail's read flag and the counters that report it; a missing "isread"
// counts as read.
void markMailRead(Json::Value& mails, int index) {
    const Json::Value& mail = Lib::jsonElement(mails, index);
    if (!mail.isObject()) return; // no such mail: nothing to mark
    const Json::Value& isread = Lib::jsonMember(mail, "isread");
    if (isread.isBool() && !isread.asBool()) {
        if (!Lib::readId.empty()) Lib::readId += ",";
        Lib::readId += std::to_string(Lib::jsonInt(mail, "id"));
        if (Lib::count_xin > 0) --Lib::count_xin;
        Lib::isUpXinCount = true;
    }
    mails[static_cast<Json::ArrayIndex>(index)]["isread"] = true;
}

void addText(engine::Sprite* background, const TextLayout& layout, const std::string& shown) {
    const engine::Size size = background->getContentSize();
    const float width = layout.boxWidth > 0
                            ? Lib::padXy(layout.boxWidth)
                            : std::max(0.0f, size.width + Lib::padXy(layout.boxWidth));
    const float height = layout.textHigh ? 0 : size.height;
    engine::LabelTTF* label =
        engine::LabelTTF::create(shown, "Arial", Lib::padXy(10), engine::Size(width, height),
                                 layout.align, engine::TextVAlignment::Center);
    if (!label) return;
    label->setColor(Lib::colorHei);
    label->setAnchorPoint(layout.anchor);
    Vec2 at = doubled(layout.x, layout.y);
    if (layout.xAtCentre) at.x = size.width / 2;
    label->setPosition(layout.fromBottom ? at : Lib::ccpNode2(size.height, at));
    background->addChild(label);
}

// A picture of the package placed by its anchor at a design point.
void addPicture(engine::Sprite* background, engine::Sprite* picture, const Vec2& anchor, float x,
                float y) {
    if (!picture) return;
    picture->setAnchorPoint(anchor);
    picture->setPosition(Lib::ccpNode2(background->getContentSize().height, doubled(x, y)));
    background->addChild(picture);
}

// Head picture numbers come from the server.
engine::Sprite* headPicture() {
    const std::string name = "ui-touxiang" + Lib::HeadImgTemp + ".png";
    return Lib::isSafePictureName(name) ? engine::Sprite::create(name) : nullptr;
}

} // namespace

void Message::buildKind(engine::Sprite* background, const std::string& text) {
    const Layout& layout = layoutFor(kind_);
    if (layout.text.from == TextFrom::Mail) markMailRead(Lib::jsonMessage, Lib::select0);

    std::vector<std::string> pictures;
    std::vector<Vec2> positions;
    std::vector<int> tags;
    for (int i = 0; i < layout.buttonCount; ++i) {
        const Button& button = layout.buttons[i];
        pictures.push_back(button.picture);
        positions.push_back(doubled(button.x, button.y));
        tags.push_back(button.tag);
    }
    addMenu(pictures, positions, layout.buttonCount, tags, background,
            background->getContentSize().height, kTagMenu);

    switch (layout.text.from) {
    case TextFrom::None: break;
    case TextFrom::DialogText: addText(background, layout.text, text); break;
    case TextFrom::Recipient: addText(background, layout.text, Lib::name_duanxin); break;
    case TextFrom::Mail:
        addText(background, layout.text,
                mailText(Lib::jsonElement(Lib::jsonMessage, Lib::select0)));
        break;
    }

    switch (layout.extra) {
    case Extra::None: break;
    case Extra::HeadPicture: addPicture(background, headPicture(), Vec2(0, 1), 108, 32); break;
    case Extra::CourierPicture:
        addPicture(background, MySprite::createSpr(Lib::str_png), Vec2(0.5f, 0), 124, 102);
        break;
    case Extra::ItemPicture:
        addPicture(background, MySprite::createSpr(Lib::str_png), Vec2(0.5f, 0.5f), 63, 76);
        break;
    case Extra::LevelUp: buildLevelUp(background, text); break;
    }
}

void Message::buildLevelUp(engine::Sprite* background, const std::string& level) {
    const float height = background->getContentSize().height;
    addPicture(background, engine::Sprite::createWithSpriteFrameName("shengji.png"), Vec2(0, 1),
               161, -12);
    addPicture(background, engine::Sprite::create("jindan0.png"), Vec2(0.5f, 0.5f), 102, 142);
    addLable(level, engine::Size(), 0, Lib::colorzong, Lib::ccpNode2(height, doubled(105, 140)), 2,
             background);
    const engine::Size captionBox(Lib::padXy(225), Lib::padXy(20));
    addLable(msgText[108][Lib::langue], captionBox, 10, Lib::colorzong,
             Lib::ccpNode2(height, doubled(292, 59)), 0, background);
    addLable(msgText[109][Lib::langue], captionBox, 10, Lib::colorzong,
             Lib::ccpNode2(height, doubled(292, 162)), 0, background);
    addUnlockRow(background, "buildshops", "build", ".png", doubled(213, 152));
    addUnlockRow(background, "shipshops", "ship", "_0.png", doubled(213, 235));
}

// The shop rows unlocked at the player's level, side by side from the first
// bottom-left corner.
void Message::addUnlockRow(engine::Sprite* background, const char* arrayName, const char* prefix,
                           const char* suffix, const Vec2& firstCorner) {
    const Json::Value& rows = Lib::jsonMember(Lib::jsonShop, arrayName);
    const float height = background->getContentSize().height;
    float x = firstCorner.x;
    for (int i = 0; i < Lib::jsonSize(rows); ++i) {
        const Json::Value& row = Lib::jsonElement(rows, i);
        if (Lib::jsonInt(row, "lv") != Lib::Lv) continue;
        // Object ids come from the server.
        const std::string name = prefix + Lib::jsonText(row, "objId") + suffix;
        engine::Sprite* picture =
            Lib::isSafePictureName(name) ? engine::Sprite::create(name) : nullptr;
        if (!picture) continue;
        picture->setAnchorPoint(Vec2(0, 0));
        picture->setPosition(Lib::ccpNode2(height, Vec2(x, firstCorner.y)));
        background->addChild(picture);
        x += static_cast<int>(picture->getContentSize().width);
    }
}
