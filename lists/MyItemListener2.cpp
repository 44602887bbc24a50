// Row taps of the courier panel's lists, handed to the panel with the row's
// entry and its place among the rows.
#include "lists/MyItemListener2.h"

#include "lists/myShip.h"
#include "lists/wexItem.h"

void MyItemListener2::onClick(int index, wexItem* row, int, myCCLayer* owner) {
    auto* panel = dynamic_cast<myShip*>(owner);
    if (!panel || !row) return;
    panel->tapCourier(row->index, index);
}
