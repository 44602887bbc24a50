// The row listener of the courier panel's lists, in every view.
#pragma once

#include "widgets/QvCxListItemClickListener.h"

class MyItemListener2 : public QvCxControl::QvCxListItemClickListener {
public:
    // Ignored while a blocking request runs; otherwise the panel's view
    // decides, and the row becomes the one tapped last.
    void onClick(int index, wexItem* row, int count, myCCLayer* owner) override;
};
