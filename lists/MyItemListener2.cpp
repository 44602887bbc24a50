// Row taps of the courier panel's lists.
#include "lists/MyItemListener2.h"

#include "lists/myShip.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"

void MyItemListener2::onClick(int, wexItem* row, int, myCCLayer* owner) {
    auto* panel = dynamic_cast<myShip*>(owner);
    if (MyMap::isAntouch || !row || !panel) return;
    panel->rowTapped(row);
    myShip::touchItem = row->index;
}
