// Card taps of the shop's lists.
#include "lists/MyItemListener.h"

// The purchase checks and dialogs come with the shop's purchases.
void MyItemListener::onClick(int, wexItem*, int, myCCLayer*) {}
