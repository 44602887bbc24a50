// The friends panel's mailbox and head-picture chooser: opening a mail with
// its reply and delete, the read marks sent on close, and the head pick
// handed to the account form that asked for it.
#include "lists/myFriend.h"

#include "core/Lib.h"
#include "core/TestController.h"
#include "core/TextTables.h"
#include "map/MyMap.h"
#include "panels/subLayer.h"
#include "widgets/Message.h"

namespace {

constexpr int kReply = 114;
constexpr int kDelete = 115;
constexpr int kClose = 119;
constexpr int kDialogMail = 85;
constexpr int kTextSendTo = 88;

} // namespace

void myFriend::mailRowTapped(const Json::Value& mail, int index) {
    Lib::select0 = index;
    selectedUid = Lib::jsonInt(mail, "send_from");
    // A sender who is no friend keeps the recipient line of the last pick.
    for (int i = 0; i < Lib::jsonSize(Lib::jsonFriend); ++i) {
        const Json::Value& friendRow = Lib::jsonElement(Lib::jsonFriend, i);
        if (Lib::jsonInt(friendRow, "uid") != selectedUid) continue;
        Lib::name_duanxin =
            std::string(msgText[kTextSendTo][Lib::langue]) + Lib::jsonText(friendRow, "username");
        break;
    }
    Lib::addMessage(Lib::jsonText(mail, "description"), this, kDialogMail);
}

void myFriend::mailDialogAnswer(int tag) {
    switch (tag) {
    case kReply: Lib::addMessage("", this, Message::kKindWriteMailTo); break;
    case kDelete: MyMap::addUrl(path_delmessage, 182, 1); break;
    // The opened mail now shows its read envelope.
    case kClose: addDuanxin(); break;
    default: break;
    }
}

void myFriend::closeMailbox() {
    // The marks stay in Lib::readId until an answer confirms them.
    if (!Lib::readId.empty()) MyMap::addUrl(path_readed, 228, 0);
    close();
}

void myFriend::headTapped(int index) {
    // The form lowers it by one again when it shows the head.
    Lib::friendJsonIndex = index + 1;
    engine::RefPtr<myFriend> self(this);
    close();
    // The map's account panels show their own heads; otherwise the chooser
    // was opened over the title screen's registration form.
    if (Lib::subState == 148 || Lib::subState == 141) {
        if (MyMap::instance && MyMap::instance->openPanel)
            MyMap::instance->openPanel->reHead();
        else
            Lib::friendJsonIndex = index; // no form to lower it: the number itself
    } else if (TestController::instance) {
        TestController::instance->reHead();
    }
}
