// The loading layer's shared state.
#include "net/Loading.h"

bool Loading::isConn = false;
