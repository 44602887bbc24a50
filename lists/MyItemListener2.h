// The row listener of the courier panel's lists.
#pragma once

#include "widgets/QvCxListItemClickListener.h"

class MyItemListener2 : public QvCxControl::QvCxListItemClickListener {
public:
    // A tap on a courier row: what it does follows the panel's mode.
    void onClick(int index, wexItem* row, int count, myCCLayer* owner) override;
};
