// The loading layer that carries one server request from its send to its
// applied answer.
#pragma once

#include "engine/nodes/Layer.h"

class Loading : public engine::Layer {
public:
    // A request or a first-load chain is in flight.
    static bool isConn;
};
