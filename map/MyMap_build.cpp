// The build of the shown city area: map records read from the two map
// documents, sorted from the top of the map to the bottom, one map object per
// record of the area, and the objects-only rebuild in place.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "map/DockLookup.h"
#include "map/MySprite.h"

#include <array>
#include <climits>
#include <utility>

namespace {

// The twelve slots of a map record.
enum Slot { X, Y, OBJ_ID, TYPES, SCAL, SCENCE_ID, ID, STATE, TIMES, LEVEL, SCENCE_ID2, MAX_TIME };
using MapRecord = std::array<int, 12>;

// Keys of "mapinfo_user" by slot.
const char* const kMapInfoKeys[12] = {"x",  "y",     "objId", "types", "scal",     "scenceId",
                                      "id", "state", "times", "level", "scenceId", "maxTime"};
// Keys of "map0info_user", slots 0 to 6; the document has no more.
const char* const kMap0InfoKeys[7] = {"x", "y", "objId", "types", "scal", "scenceId", "dockId"};

// Elapsed times above ten hours (milliseconds) are not believed.
const double kMaxTimes = 36000000.0;
const int kTimesTooLong = 99999;

const char* const kLotPicture = "build-1.png";
const char* const kFoundationPicture = "diji.png";

// Server coordinates are doubled into pixels; far-out values saturate
// instead of overflowing.
float pixels(int design) { return Lib::padXy(static_cast<float>(design)); }

int saturatedInt(double v) {
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

int readTimes(const Json::Value& entry) {
    const Json::Value& value = Lib::jsonMember(entry, "times");
    const double ms = value.isNumeric() ? value.asDouble() : Lib::jsonInt(value);
    return ms > kMaxTimes ? kTimesTooLong : Lib::jsonInt(value);
}

std::vector<MapRecord> readRecords() {
    std::vector<MapRecord> records;
    for (int i = 0; i < Lib::jsonSize(Lib::jsonMapInfo); ++i) {
        const Json::Value& entry = Lib::jsonElement(Lib::jsonMapInfo, i);
        MapRecord record{};
        for (int slot = 0; slot < 12; ++slot)
            record[slot] = Lib::jsonInt(entry, kMapInfoKeys[slot]);
        record[TIMES] = readTimes(entry);
        records.push_back(record);
    }
    for (int i = 0; i < Lib::jsonSize(Lib::jsonMap0Info); ++i) {
        const Json::Value& entry = Lib::jsonElement(Lib::jsonMap0Info, i);
        MapRecord record{};
        for (int slot = 0; slot < 7; ++slot)
            record[slot] = Lib::jsonInt(entry, kMap0InfoKeys[slot]);
        records.push_back(record);
    }
    return records;
}

// An exchange sort, not std::sort: its fixed order among equal y values
// decides which of two overlapping objects is drawn in front, so a city looks
// the same at every build.
void sortByY(std::vector<MapRecord>& records) {
    const std::size_t n = records.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = n - 1; j > i; --j)
            if (records[j][Y] < records[i][Y]) std::swap(records[i], records[j]);
}

// Who an object is across a rebuild: parking spaces by number, the others by
// server id.
struct Identity {
    bool set = false;
    int type = 0;
    int id = 0;
};

Identity identityOf(const MySprite* object) {
    if (!object) return {};
    return {true, object->type,
            object->type == MySprite::TYPE_DOCK ? object->dockId : object->idAuto};
}

MySprite* findObject(const std::vector<MySprite*>& objects, const Identity& who) {
    if (!who.set) return nullptr;
    for (MySprite* object : objects)
        if (identityOf(object).type == who.type && identityOf(object).id == who.id) return object;
    return nullptr;
}

} // namespace

void MyMap::initMap() {
    mapObjects.clear();
    isUstone = false;
    isBuyBuild = false;
    mapInfoCount = Lib::jsonSize(Lib::jsonMapInfo);
    map0InfoCount = Lib::jsonSize(Lib::jsonMap0Info);

    // Without a map picture there is nothing to keep, so the build is full.
    const bool fullBuild = !Lib::isPause || !spr_map;
    if (fullBuild) {
        if (spr_map) spr_map->removeFromParent();
        const std::string name = "map" + Lib::getStr(Lib::scenceId) + ".png";
        spr_map = MySprite::spriteWithFile(name);
        if (!spr_map) {
            // The objects still need a parent of the map's size to stand on.
            engine::log("map picture %s cannot be loaded", name.c_str());
            spr_map = MySprite::create();
            spr_map->setContentSize(Lib::getWinSize());
        }
        addChild(spr_map);
        spr_map->setAnchorPoint(engine::Vec2(0, 1));
        spr_map->setPosition(
            Lib::ccpNode2(Lib::getWinSize().height, engine::Vec2(Lib::padXy(-100), Lib::padXy(0))));
    }

    std::vector<MapRecord> records = readRecords();
    sortByY(records);
    const float mapHeight = spr_map->getContentSize().height;
    const DockLookup lookup; // the spaces' lists, indexed once for the build
    for (MapRecord& r : records) {
        if (r[SCENCE_ID] != Lib::scenceId) continue;
        r[Y] = saturatedInt(mapHeight - pixels(r[Y]));
        if (r[TYPES] == MySprite::TYPE_DOCK) {
            addDock(r[X], r[Y], r[TYPES], r[OBJ_ID], r[ID]);
            continue;
        }
        // A plot without a building is always free.
        if (r[OBJ_ID] == -1 && r[STATE] != -1) r[STATE] = -1;
        addObj(r[X], r[Y], r[OBJ_ID], r[TYPES], 1, -1, r[MAX_TIME], r[ID], r[STATE], r[TIMES],
               r[SCAL], r[LEVEL]);
    }

    // Depth by sorted index: objects lower on the map stand in front.
    for (std::size_t i = 0; i < mapObjects.size(); ++i) {
        MySprite* object = mapObjects[i];
        spr_map->addChild(object, static_cast<int>(i),
                          object->type == MySprite::TYPE_DOCK ? kTagDock : kTagObject);
    }

    Lib::expGongshi(Lib::Lv);
    if (fullBuild) drawUserInfo();
    Lib::isPause = false;
}

void MyMap::rebuildObjects() {
    const Identity selected = identityOf(selItem);
    const Identity kept = identityOf(selItemTemp);
    const Identity ringObject = identityOf(buildMenuItem);
    const Identity panelObject = identityOf(openPanelObject());

    // The ring menu belongs to an object that is about to go.
    isBuildMenu = false;
    removeChildByTag(kTagRingMenu);

    if (spr_map) spr_map->removeAllChildrenWithCleanup(true);
    Lib::isrouteFlsh = false;
    Lib::isPause = true; // objects only; the build clears it
    initMap();

    selItem = findObject(mapObjects, selected);
    selItemTemp = findObject(mapObjects, kept);
    buildMenuItem = findObject(mapObjects, ringObject);
    setOpenPanelObject(findObject(mapObjects, panelObject));
}

MySprite* MyMap::addObj(int x, int y, int objId, int types, int, int dockId, int maxTime, int id,
                        int state, int times, int scal, int level) {
    const std::string name =
        (types == MySprite::TYPE_GROUND || types == MySprite::TYPE_BUILD ? "build" : "") +
        Lib::getStr(objId) + ".png";

    MySprite* object = nullptr;
    if (objId == -1) {
        object = MySprite::spriteWithFile(name);
        if (!object) {
            engine::log("map object skipped: %s cannot be loaded", name.c_str());
            return nullptr;
        }
        object->setPosition(pixels(x), static_cast<float>(y));
    } else {
        object = MySprite::createSpr2(kFoundationPicture);
        if (!object) {
            engine::log("map object skipped: %s cannot be loaded", kFoundationPicture);
            return nullptr;
        }
        object->setPosition(pixels(x), static_cast<float>(y));
        // In the special city every building produces.
        if (Lib::HeadImg == "0") state = 2;
        if (engine::Sprite* picture = MySprite::createSpr(name)) {
            if (state > 0) object->addChild(picture, 0, MySprite::kTagPicture);
            const engine::Size base = object->getContentSize();
            picture->setPosition(base.width / 2, base.height / 2);
            const engine::Size size = picture->getContentSize();
            const engine::Vec2 offset = objInfo(types, objId);
            if (size.width > 0 && size.height > 0)
                picture->setAnchorPoint(
                    engine::Vec2(Lib::padXy(offset.x) / size.width,
                                 (size.height - Lib::padXy(offset.y)) / size.height));
            object->buildw = size.width;
            object->buildH = size.height;
            object->buildAnchor = picture->getAnchorPoint();
        } else {
            engine::log("map object picture %s cannot be loaded", name.c_str());
        }
    }
    object->setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    object->idAuto = id;
    object->state = state;
    object->gridX = x;
    object->gridY = y;
    object->scal = scal;
    if (scal == 1) object->setFlipX(true);
    object->lv = level;
    object->type = types;
    object->objId = objId;
    object->dockId = dockId;
    object->maxTime = maxTime;
    // Milliseconds to seconds; income ready means the whole time has run.
    object->times = (state == 3 ? maxTime : times) / 1000;

    const Json::Value& shopRows = Lib::jsonMember(Lib::jsonShop, "buildshops");
    for (int i = 0; i < Lib::jsonSize(shopRows); ++i) {
        const Json::Value& row = Lib::jsonElement(shopRows, i);
        if (Lib::jsonInt(row, "shopType") != types || Lib::jsonInt(row, "objId") != objId) continue;
        object->maxTime = Lib::jsonInt(row, "times");
        object->income = Lib::jsonInt(row, "sliver");
        object->exp = Lib::jsonInt(row, "exp");
        object->startTime();
    }
    if (types == MySprite::TYPE_BUILD) object->drawInco_Start();

    mapObjects.push_back(object);
    return object;
}

engine::Vec2 MyMap::objInfo(int types, int objId) {
    struct Anchor {
        int type, id;
        float x, y;
    };
    static const Anchor kAnchors[] = {
        {0, 1, 15, 45},  {0, 2, 7, 23},    {0, 3, 10, 35},  {0, 4, 12, 50},   {0, 5, 15, 50},
        {0, 6, 18, 52},  {0, 7, 12, 51},   {0, 8, 23, 49},  {0, 9, 19, 53},   {0, 10, 13, 49},
        {0, 11, 13, 45}, {0, 12, 11, 44},  {0, 13, 17, 41}, {0, 14, 14, 38},  {0, 15, 13, 53},
        {0, 16, 11, 43}, {0, 17, 18, 45},  {0, 18, 18, 39}, {0, 19, 17, 50},  {0, 20, 17, 55},
        {0, 21, 52, 45}, {0, 22, 37, 74},  {0, 23, 51, 70}, {0, 24, 55, 75},  {0, 25, 42, 59},
        {0, 26, 52, 62}, {0, 27, 41, 52},  {0, 28, 44, 49}, {0, 29, 41, 45},  {0, 30, 41, 60},
        {0, 31, 49, 62}, {0, 32, 53, 46},  {0, 33, 47, 64}, {0, 34, 58, 41},  {0, 35, 51, 61},
        {0, 36, 51, 68}, {0, 37, 52, 51},  {0, 38, 71, 80}, {0, 39, 59, 86},  {4, 1, 44, 24},
        {4, 2, 47, 23},  {4, 3, 47, 35},   {4, 4, 46, 36},  {4, 5, 43, 31},   {4, 6, 46, 26},
        {4, 7, 45, 37},  {4, 8, 45, 35},   {4, 9, 45, 36},  {4, 10, 45, 37},  {4, 11, 45, 24},
        {4, 12, 45, 24}, {4, 13, 44, 66},  {4, 14, 45, 67}, {4, 15, 43, 40},  {4, 16, 44, 38},
        {4, 17, 46, 38}, {4, 18, 43, 47},  {4, 19, 45, 36}, {4, 20, 46, 104}, {4, 21, 46, 59},
        {4, 22, 44, 49}, {4, 23, 37, 150}, {4, 24, 60, 55}, {4, 25, 60, 95},  {5, 0, 56, 0},
        {5, 1, 56, 0},   {6, 0, 56, 0},    {6, 1, 56, 0},   {7, 0, 51, 0},    {7, 1, 51, 0},
        {7, 2, 51, 0},
    };
    for (const Anchor& a : kAnchors)
        if (a.type == types && a.id == objId) return engine::Vec2(a.x, a.y);
    return engine::Vec2(0, 0);
}
