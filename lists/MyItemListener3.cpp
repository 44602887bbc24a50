// Row taps of the friends panel's lists.
#include "lists/MyItemListener3.h"

#include "lists/myFriend.h"
#include "lists/wexItem.h"

void MyItemListener3::onClick(int, wexItem* row, int, myCCLayer* owner) {
    auto* panel = dynamic_cast<myFriend*>(owner);
    if (!panel) panel = myFriend::instance;
    // The row's own element, not its place among the rows: the recipient
    // chooser leaves some friends out.
    if (panel && row) panel->rowTapped(row->index);
}
