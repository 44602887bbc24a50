// The route panel: the formula of the route it proposes for a parking space
// without one. The rounding steps are part of the rule: each product is
// formed in the precision named and every conversion truncates.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "map/MySprite.h"

namespace {

// Route length of each distance class 1..5.
constexpr int kRouteLength[] = {50, 100, 300, 600, 1200};
// Construction points at which the income's construction share is full.
constexpr float kFullConstruction = 300000.0f;

bool isDistanceClass(int c) { return c >= 1 && c <= 5; }

} // namespace

void subLayer::formula(MySprite* spr, int d, int speed, int income, int oil, int passenger, int lv,
                       int exp, int base) {
    if (!spr || speed == 0 || !isDistanceClass(d) || !isDistanceClass(base)) return;
    const int lengthD = kRouteLength[d - 1];
    const int lengthBase = kRouteLength[base - 1];
    const float lvf = static_cast<float>(lv - 1) / 10.0f;
    // An area the table lacks has no construction.
    const int points = Lib::scenceId >= 0 && Lib::scenceId < 4 ? Lib::BuildExp[Lib::scenceId] : 0;
    const float be = static_cast<float>(points) / kFullConstruction;

    Lib::hx_lv = lv;

    const float fp = static_cast<float>(passenger);
    spr->passenger = static_cast<int>(static_cast<double>(passenger) * 0.5 +
                                      static_cast<double>(fp * be) * 0.25 +
                                      static_cast<double>(fp * lvf) * 0.25);

    const float bec = be > 1.0f ? 1.0f : be;
    const float ratio = static_cast<float>(lengthD) / static_cast<float>(lengthBase);
    const int inc = static_cast<int>((static_cast<double>(income) * 0.5 +
                                      static_cast<double>(static_cast<float>(income) * bec) * 0.5) *
                                     static_cast<double>(ratio));
    int bonus = static_cast<int>(lvf * static_cast<float>(inc));
    if (myDb::isIncome)
        bonus = static_cast<int>(static_cast<double>(bonus) + static_cast<double>(inc) * 0.1);
    spr->income = inc + bonus;

    spr->oil = static_cast<int>(static_cast<long long>(oil) * d / base);

    const int e = static_cast<int>(static_cast<long long>(exp) * d / base);
    int expBonus = static_cast<int>(lvf * static_cast<float>(e));
    if (Lib::drawId > 0)
        expBonus = static_cast<int>(static_cast<double>(expBonus) + static_cast<double>(e) * 0.2);
    if (myDb::isExp)
        expBonus = static_cast<int>(static_cast<double>(expBonus) + static_cast<double>(e) * 0.1);
    spr->exp = e + expBonus;

    Lib::hx_distance = d;

    const float s = static_cast<float>(speed) / 60.0f;
    spr->maxTime = static_cast<int>(static_cast<float>(lengthD * 60) / s);
    if (myDb::isSpeed) spr->maxTime /= 2;

    Lib::endTime = spr->maxTime;
    Lib::hx_exp = spr->exp;
    Lib::hx_oil = spr->oil;
    Lib::hx_passger = spr->passenger;
    Lib::hx_income = spr->income;
}
