// The row listener of the courier panel's lists, in every view.
#pragma once

#include "widgets/QvCxListItemClickListener.h"

class MyItemListener2 : public QvCxControl::QvCxListItemClickListener {
public:
    // A tap on a row: what it does follows the panel's mode (couriers, or a
    // ranking or activity view).
    void onClick(int index, wexItem* row, int count, myCCLayer* owner) override;
};
