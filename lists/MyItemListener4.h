// The row listener of the paint and city-area chooser.
#pragma once

#include "widgets/QvCxListItemClickListener.h"

class MyItemListener4 : public QvCxControl::QvCxListItemClickListener {
public:
    // A paint: the money check and the confirmation; a city area: the switch,
    // or the offer to buy it while it is locked.
    void onClick(int index, wexItem* row, int count, myCCLayer* owner) override;
};
