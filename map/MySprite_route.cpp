// The route formula of a parking space: what the next trip carries, how long
// it runs, what it pays and what experience it brings. Single and double
// precision are mixed exactly as the server's own figures were computed, so
// each step keeps its float and double conversions.
#include "map/MySprite.h"

#include "core/Lib.h"
#include "core/myDb.h"

#include <climits>
#include <cstdint>

namespace {

// Truncation toward zero, held to the int range.
int toInt(double v) {
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

int clampInt(int64_t v) {
    return static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
}

// Trip minutes by courier type: the bigger types travel much longer.
int64_t tripMinutes(int64_t type) {
    if (type <= 10) return 5 * type - 3;
    if (type <= 20) return 15 * type + 32;
    return 90 * type + 195;
}

int areaBuildExp() {
    return Lib::scenceId >= 0 && Lib::scenceId < 4 ? Lib::BuildExp[Lib::scenceId] : 0;
}

} // namespace

void MySprite::gongshi() {
    const float level = static_cast<float>(static_cast<int64_t>(lv) - 1);

    bool haveRow = false;
    int rowDistance = 0, rowExp = 0, rowIncome = 0;
    const Json::Value& rows = Lib::jsonMember(Lib::jsonShop, "shipshops");
    for (int i = 0; i < Lib::jsonSize(rows); ++i) {
        const Json::Value& row = Lib::jsonElement(rows, i);
        if (Lib::jsonInt(row, "objId") != shipId) continue;
        haveRow = true; // the last matching row wins
        rowDistance = Lib::jsonInt(row, "distance");
        rowExp = Lib::jsonInt(row, "exp");
        rowIncome = Lib::jsonInt(row, "income");
    }

    // Half of the load is fixed, a quarter grows with the area's
    // construction and a quarter with the courier's level.
    const float load = static_cast<float>(capacity);
    const float byBuild = load * (static_cast<float>(areaBuildExp()) / 300000.0f);
    const float byLevel = load * (level / 10.0f);
    passenger = toInt(static_cast<double>(capacity) * 0.5 + static_cast<double>(byBuild) * 0.25 +
                      static_cast<double>(byLevel) * 0.25);

    const int64_t seconds = tripMinutes(shipId) * 60;
    maxTime = clampInt(myDb::isSpeed ? seconds / 2 : seconds);

    if (!haveRow) return; // income and exp keep what the route record said

    int incomeBonus = toInt(static_cast<float>(rowIncome) * (level * 0.5f));
    if (myDb::isIncome)
        incomeBonus =
            toInt(static_cast<double>(incomeBonus) + static_cast<double>(rowIncome) * 0.1);
    income = clampInt(static_cast<int64_t>(rowIncome) + incomeBonus);

    if (rowDistance == 0) return; // no experience step without a row distance
    const int g = clampInt(static_cast<int64_t>(rowExp) * distance / rowDistance);
    int expBonus = toInt(static_cast<float>(g) * (level / 10.0f));
    if (drawId > 0) expBonus = toInt(static_cast<double>(expBonus) + static_cast<double>(g) * 0.2);
    if (myDb::isExp) expBonus = toInt(static_cast<double>(expBonus) + static_cast<double>(g) * 0.1);
    exp = clampInt(static_cast<int64_t>(g) + expBonus);
}
