// The panel and map base has no state of its own to tear down.
#include "core/myCCLayer.h"

myCCLayer::~myCCLayer() = default;
