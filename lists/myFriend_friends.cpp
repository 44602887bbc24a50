// The friends panel's friend views and choosers: row taps, the search box,
// the friend detail with visit and delete, friend requests, and writing a
// mail with its recipient.
#include "lists/myFriend.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "map/MyMap.h"
#include "widgets/CursorTextField.h"
#include "widgets/Message.h"

namespace {

constexpr int kOk = 113;
constexpr int kCancel = 119;
constexpr int kDialogNotice = 86;

constexpr int kTextAskAddFriend = 28;
constexpr int kTextEmptyInput = 68;
constexpr int kTextAskAcceptRequest = 72;
constexpr int kTextChooseFriend = 86;
constexpr int kTextSendTo = 88;
constexpr int kTextAskDeleteFriend = 97;
constexpr int kTextNoFreeDock = 123;

std::string text(int index) { return msgText[index][Lib::langue]; }

// What a field holds; empty when nothing was typed or there is no field.
std::string typed(const CursorTextField* field) {
    const std::string* entered = field ? field->getEnteredText() : nullptr;
    return entered ? *entered : std::string();
}

} // namespace

// The dialogs opened here hand back only a dialog number and a button tag, so what their answer
// needs, the uid above all, is kept in fields; friendDialogAnswer takes up 71 and 72.
void myFriend::friendRowTapped(const Json::Value& row, int index) {
    const int uid = Lib::jsonInt(row, "uid");
    switch (Lib::state) {
    case kViewFriends:
        selectedUid = uid;
        Lib::HeadImgTemp = Lib::jsonText(row, "headimg");
        Lib::addMessage("", this, 72);
        break;
    case kViewRecommend:
    case kViewSearch:
        Lib::addMessage(text(kTextAskAddFriend), this, 71);
        selectedUid = uid;
        Lib::HeadImgTemp = Lib::jsonText(row, "headimg");
        break;
    case kViewRequests:
        selectedUid = uid;
        Lib::addMessage(text(kTextAskAcceptRequest), this, 73);
        Lib::HeadImgTemp = Lib::jsonText(row, "headimg");
        break;
    case kViewRouteFriend: {
        // A friend with dockNum 0 is refused with a notice: the chooser stays open and selectedUid
        // keeps the earlier pick.
        if (Lib::jsonInt(row, "dockNum") <= 0) {
            Lib::addMessage(text(kTextNoFreeDock), this, kDialogNotice);
            break;
        }
        Lib::friendJsonIndex = index;
        selectedUid = uid;
        // close() takes the panel out of its parent, which may hold the last reference; self keeps
        // it alive until this block ends.
        engine::RefPtr<myFriend> self(this);
        close();
        if (MyMap* map = MyMap::instance) {
            map->closeSubLayer();
            map->addSubLayer(128);
        }
        break;
    }
    case kViewRecipient: pickRecipient(row, index); break;
    default: break;
    }
}

// The chooser gives way to a new mailbox whose write dialog names the pick.
void myFriend::pickRecipient(const Json::Value& row, int index) {
    // Copies: closing ends this panel, and with it the row's view.
    const int uid = Lib::jsonInt(row, "uid");
    const std::string name = Lib::jsonText(row, "username");
    // Read before close(), which detaches the panel and would leave no parent to put the new
    // mailbox on.
    engine::Node* parent = getParent();
    engine::RefPtr<myFriend> self(this);
    close();
    if (!parent) return;
    // Set before the constructor runs, because that builds whichever view Lib::state names.
    Lib::state = kViewMailbox;
    auto* mailbox = new myFriend();
    parent->addChild(mailbox, 0, kViewMailbox);
    mailbox->release(); // the parent holds it
    Lib::friendJsonIndex = index;
    // A new panel starts with kNoUser, which sendMail refuses, so the pick has to go into the new
    // mailbox and not into this closed one.
    mailbox->selectedUid = uid;
    Lib::name_duanxin = text(kTextSendTo) + name;
    Lib::addMessage("", mailbox, Message::kKindWriteMailTo);
}

// An empty box sends no request and leaves searchText at the previous search.
void myFriend::search() {
    const std::string name = typed(Lib::txtFiel_friend);
    if (name.empty()) {
        Lib::addMessage(text(kTextEmptyInput), this, kDialogNotice);
        return;
    }
    searchText = name;
    MyMap::addUrl(path_search, 177, 1);
}

// Checks the recipient first and the text second; Lib::txt is overwritten only once both are
// there, so a refused mail leaves it as it was.
void myFriend::sendMail() {
    if (selectedUid == kNoUser) {
        Lib::addMessage(text(kTextChooseFriend), this, kDialogNotice);
        return;
    }
    const std::string mail = typed(Lib::txtFiel_Xin);
    if (mail.empty()) {
        Lib::addMessage(text(kTextEmptyInput), this, kDialogNotice);
        return;
    }
    Lib::txt = mail;
    MyMap::addUrl(path_sendmessage, 178, 1);
}

void myFriend::friendDialogAnswer(int dialog, int tag) {
    switch (dialog) {
    case 71:
        // The player asks, in any city shown.
        if (tag == kOk)
            MyMap::addUrl(path_apply + Lib::myUid + "/" + Lib::getStr(selectedUid), 174, 1);
        break;
    case 72:
        if (tag == 75) {
            const std::string id = Lib::getStr(selectedUid);
            engine::RefPtr<myFriend> self(this);
            close();
            // The old value must be saved before the zero goes in: from 3, scenceIdTemp becomes 3
            // and scenceId 0.
            Lib::scenceIdTemp = Lib::scenceId;
            Lib::scenceId = 0;
            if (MyMap::instance) MyMap::instance->lookFriend(id, 1);
        } else if (tag == 76) {
            // Deleting takes a second yes: only kOk in dialog 77 sends the request.
            Lib::addMessage(text(kTextAskDeleteFriend), this, 77);
        } else if (tag == 79) {
            Lib::addMessage("", this, Message::kKindWriteMail);
        }
        break;
    case 77:
        if (tag == kOk) MyMap::addUrl(path_delfriend, 154, 1);
        break;
    case Message::kKindWriteMail:
    case Message::kKindWriteMailTo:
        if (tag == 81) sendMail();
        // Both write dialogs share the send button 81. Cancel returns to the friends view only
        // from the plain one, and 83 opens the recipient chooser in this same panel only from the
        // other.
        if (tag == kCancel && dialog == Message::kKindWriteMail) delFriend();
        if (tag == 83 && dialog == Message::kKindWriteMailTo) showView(kViewRecipient);
        break;
    case 85: mailDialogAnswer(tag); break;
    default: break;
    }
}
