// The lottery panel: its eggs, the hammer swing and the result display.
#include "panels/subLayer.h"

// The result display grows with the lottery panel.
void subLayer::removeChui() {}

// The hammer's swing ends here; the lottery grows it.
void subLayer::call0() {}
