// The row listener of the shop's lists.
#pragma once

#include "widgets/QvCxListItemClickListener.h"

class MyItemListener : public QvCxControl::QvCxListItemClickListener {
public:
    // A tap on a shop card: the purchase flow of the tab on show.
    void onClick(int index, wexItem* row, int count, myCCLayer* owner) override;
};
