// What a list panel implements to hear of a tap on one of its list's rows.
#pragma once

class myCCLayer;
class wexItem;

namespace QvCxControl {

class QvCxListItemClickListener {
public:
    // index: the row's place among the list's rows; count: how many rows the
    // list holds; owner: the panel that registered the listener. The list
    // goes on settling after the call, even when the listener closes owner.
    virtual void onClick(int index, wexItem* row, int count, myCCLayer* owner) = 0;

protected:
    // Listeners live as long as the process and are never deleted through
    // this interface.
    ~QvCxListItemClickListener() = default;
};

} // namespace QvCxControl
