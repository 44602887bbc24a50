// Steps the answer handlers share: the outcome notice over the map, the HUD
// counters, the commits of provisional costs, and safe reads and writes of
// the server documents they change.
#pragma once

#include "map/MyMap.h"

#include <json/json.h>

#include <string>

namespace answers {

// msgText[index] as a notice (dialog kind 86) over the map; nothing without
// a map.
void notice(int index);
void noticeText(const std::string& text);

// A HUD counter of the live map shows the number; nothing while the map or
// the counter does not exist.
void showCounter(engine::LabelAtlas* MyMap::*counter, int value);
void showGold();
// The commits of the provisional gold and silver, with their counters.
void commitGold();
void commitSliver();
// Gold changed by an amount; Lib::dGold stays.
void takeGold(long long amount);

// The answer as the dispatch's JSON reader reads it; null when it is none.
Json::Value parse(const std::string& answer);

// An element of an array document that is an object, for writing; null
// outside the array or for another shape.
Json::Value* objectAt(Json::Value& array, int index);
// The first object of an array document whose member reads as that int.
Json::Value* firstWhere(Json::Value& array, const char* key, int value);
// An empty array in place of a document that is no array.
Json::Value& asArray(Json::Value& doc);

// An array or object document without its entries; any other value null.
void emptyDocument(Json::Value& doc);

// a + b kept inside the int range.
int plus(long long a, long long b);

// The map object selected on the live map, or null.
MySprite* selected();
// The construction points of the area on screen (a slot outside the four
// reads 0 and takes nothing).
int* shownBuildExp();

} // namespace answers
