// List rows on shop, courier, bag, friend, mail, paint, city-area, ranking
// and activity documents as the server sends them: any JSON builds every row
// kind for its first elements, and the final-price rule takes any offer
// values, without a fault. Pictures come from the
// package directory named by COURIER_ASSET_DIR when it is set.
#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/textures/SpriteFrameCache.h"
#include "lists/ShopShip.h"
#include "lists/wexItem.h"
#include "net/Loading.h"

#include <json/json.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool setUp() {
    auto* view = new engine::GLView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(960, 640);
    engine::Director::getInstance()->setOpenGLView(view);
    if (const char* dir = std::getenv("COURIER_ASSET_DIR")) {
        engine::FileUtils::getInstance()->setPackageDirectory(dir);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist");
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    Json::Value doc;
    if (!Lib::jsonParse(std::string(reinterpret_cast<const char*>(data), size), doc)) return 0;
    Lib::jsonShop = Lib::jsonMember(doc, "shop");
    Lib::jsonIship = Lib::jsonMember(doc, "iship");
    Lib::jsonBig = Lib::jsonMember(doc, "bag");
    struct Document {
        const char* key;
        Json::Value* doc;
    };
    const Document documents[] = {
        {"draws", &Lib::jsonDraws},        {"dockDraws", &Lib::jsonDockDraws},
        {"scence", &Lib::jsonScence},      {"topIncome", &Lib::jsonTopIncome},
        {"topGold", &Lib::jsonTopGlod},    {"topSliver", &Lib::jsonTopSliver},
        {"topLv", &Lib::jsonTopLv},        {"topJiang", &Lib::jsonTopJiang},
        {"activities", &Lib::jsonHuodong}, {"user", &Lib::jsonUser},
        {"friends", &Lib::jsonFriend},     {"recommend", &Lib::jsonRecommend},
        {"requests", &Lib::jsonMSGFriend}, {"found", &Lib::jsonFindfriend},
        {"mail", &Lib::jsonMessage},
    };
    for (const Document& d : documents) *d.doc = Lib::jsonMember(doc, d.key);
    Lib::myUid = Lib::jsonText(doc, "uid");
    Lib::Lv = Lib::jsonInt(doc, "lv");
    Lib::vip = Lib::jsonInt(doc, "vip");

    for (int kind = wexItem::kFirstKind; kind <= wexItem::kLastKind; ++kind) {
        // The ranking rows read the list of the view on show.
        Loading::shopState = kind;
        const int count = std::min(Lib::jsonSize(wexItem::arrayOfKind(kind)), 4);
        for (int i = -1; i <= count; ++i) {
            engine::RefPtr<wexItem> row(new wexItem());
            row->release();
            row->initWith(kind, i, 19, 26);
            const Json::Value& o = Lib::jsonElement(wexItem::arrayOfKind(kind), i);
            ShopShip::jugePrice(Lib::jsonInt(o, "price"), Lib::jsonInt(o, "vip"),
                                Lib::jsonInt(o, "discount"));
        }
    }
    Lib::jsonShop = Json::Value();
    Lib::jsonIship = Json::Value();
    Lib::jsonBig = Json::Value();
    for (const Document& d : documents) *d.doc = Json::Value();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
