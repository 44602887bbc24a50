// The courier panel's shared values.
#include "lists/myShip.h"

int myShip::tempbuman1 = 0;
int myShip::tempbuman2 = 0;
