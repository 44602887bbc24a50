// Steps the answer handlers share.
#include "net/AnswerSteps.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/nodes/LabelAtlas.h"

#include <climits>
#include <memory>

namespace answers {

namespace {

const int kDialogOverMap = 86;

} // namespace

void notice(int index) { noticeText(msgText[index][Lib::langue]); }

void noticeText(const std::string& text) {
    if (MyMap::instance) Lib::addMessage(text, MyMap::instance, kDialogOverMap);
}

// The pointer to member picks the counter, so the checks for a missing map or label stand here
// once for all callers.
void showCounter(engine::LabelAtlas* MyMap::*counter, int value) {
    if (!MyMap::instance) return;
    if (engine::LabelAtlas* label = MyMap::instance->*counter) label->setString(Lib::getStr(value));
}

void showGold() { showCounter(&MyMap::goldLabel, Lib::goldAmount()); }

// The commit comes first, so the counter shows the amount it leaves.
void commitGold() {
    Lib::commitGold();
    showGold();
}

void commitSliver() {
    Lib::commitSliver();
    showCounter(&MyMap::silverLabel, Lib::Sliver);
}

// The amount is a cost: 30 lowers the gold by 30, -30 raises it by 30, clamped to the int range by
// plus.
void takeGold(long long amount) {
    Lib::setGoldAmount(plus(Lib::goldAmount(), -amount));
    showGold();
}

Json::Value parse(const std::string& answer) {
    Json::Value value;
    Lib::jsonParse(answer, value);
    return value;
}

// The pointer leads into the caller's document, so it must not outlive that element.
Json::Value* objectAt(Json::Value& array, int index) {
    if (!array.isArray() || index < 0 || index >= static_cast<int>(array.size())) return nullptr;
    Json::Value& row = array[static_cast<Json::ArrayIndex>(index)];
    return row.isObject() ? &row : nullptr;
}

Json::Value* firstWhere(Json::Value& array, const char* key, int value) {
    if (!array.isArray()) return nullptr;
    for (Json::Value& row : array)
        if (row.isObject() && Lib::jsonInt(row, key) == value) return &row;
    return nullptr;
}

// Changes the caller's document itself: an object there loses its members.
Json::Value& asArray(Json::Value& doc) {
    if (!doc.isArray()) doc = Json::Value(Json::arrayValue);
    return doc;
}

// Keeps the outer shape, so a later isArray or isObject check answers as before.
void emptyDocument(Json::Value& doc) {
    if (doc.isArray())
        doc = Json::Value(Json::arrayValue);
    else if (doc.isObject())
        doc = Json::Value(Json::objectValue);
    else
        doc = Json::Value();
}

// Summed as long long, so two ints cannot overflow before the clamp: INT_MAX and 1 give INT_MAX.
int plus(long long a, long long b) {
    const long long sum = a + b;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

MySprite* selected() { return MyMap::instance ? MyMap::instance->selItem : nullptr; }

int* shownBuildExp() {
    static int outside = 0;
    if (Lib::scenceId >= 0 && Lib::scenceId < 4) return &Lib::BuildExp[Lib::scenceId];
    // Zeroed at each such call, so what an earlier caller wrote through the pointer is dropped.
    outside = 0;
    return &outside;
}

} // namespace answers
