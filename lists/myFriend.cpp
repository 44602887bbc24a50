// The friends panel's life; its lists and buttons come with the list panels.
#include "lists/myFriend.h"

myFriend* myFriend::instance = nullptr;

myFriend::myFriend() { instance = this; }

myFriend::~myFriend() {
    if (instance == this) instance = nullptr;
}

void myFriend::CallBack(engine::Ref*) {}
void myFriend::CallBack_M(engine::Ref*) {}
