// The row listener of the friends panel's lists.
#pragma once

#include "widgets/QvCxListItemClickListener.h"

class MyItemListener3 : public QvCxControl::QvCxListItemClickListener {
public:
    // Decides by the panel's view (Lib::state).
    void onClick(int index, wexItem* row, int count, myCCLayer* owner) override;
};
