// Row taps of the courier panel's lists, handed to the panel: a courier row
// with its entry and its place among the rows, a ranking or activity row whole.
#include "lists/MyItemListener2.h"

#include "lists/myShip.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "net/Loading.h"

void MyItemListener2::onClick(int index, wexItem* row, int, myCCLayer* owner) {
    auto* panel = dynamic_cast<myShip*>(owner);
    if (!panel || !row) return;
    const int mode = Loading::shopState;
    if (myShip::isRankingView(mode) || mode == myShip::kModeActivities) {
        if (MyMap::isAntouch) return;
        panel->rowTapped(row);
        myShip::touchItem = row->index;
        return;
    }
    panel->tapCourier(row->index, index);
}
