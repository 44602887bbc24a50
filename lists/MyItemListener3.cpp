// Row taps of the friends panel's lists.
#include "lists/MyItemListener3.h"

#include "core/Lib.h"
#include "core/TestController.h"
#include "lists/myFriend.h"

void MyItemListener3::onClick(int index, wexItem*, int, myCCLayer* owner) {
    if (Lib::state != myFriend::kViewHeadChooser) return;
    // The form lowers it by one again when it shows the head.
    Lib::friendJsonIndex = index + 1;
    if (auto* panel = dynamic_cast<myFriend*>(owner)) panel->close();
    // The map's account panels show their own heads; otherwise the chooser
    // was opened over the title screen's registration form.
    const bool mapAccountPanel = Lib::subState == 148 || Lib::subState == 141;
    if (!mapAccountPanel && TestController::instance) TestController::instance->reHead();
}
