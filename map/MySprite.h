// The map object: every plot, building, parking space and pickup on the map
// is one of these sprites. Also home of the game's general picture factory.
#pragma once

#include "engine/nodes/Sprite.h"

#include <string>

class MySprite : public engine::Sprite {
public:
    // A new object showing the package picture file; null when the file
    // cannot be read. Autoreleased.
    static MySprite* spriteWithFile(const std::string& file);

    // The picture of that name from the first source that has it: the sprite
    // frame cache (a plain sprite), the package file (a map object), the
    // writable directory (a plain sprite); else null. Names that could leave
    // those directories are refused. Autoreleased.
    static engine::Sprite* createSpr(const std::string& name);

    const char* typeName() const override { return "MySprite"; }

    int type = 0;   // 6 parking space
    int state = 0;  // of a parking space: 1 idle, 2 route open
    int idAuto = 0; // the server's id
    int objId = 0;  // object id; the paint of a parking space
    int lv = 0;     // of a building, or of the courier on a route
    int times = 0;  // elapsed seconds of the running timer
    int maxTime = 0;
    int dockId = 0;
    int routeId = 0;
    int routeState = 0;   // 1 travelling
    int shipId = 0;       // courier type
    int sid = 0;          // courier id, the "id" in Lib::jsonIship
    int drawId = 0;       // courier paint
    int uid = 0;          // the route's start user
    int u_to = 0;         // the route's end user
    int savedPaintId = 0; // the paint worn before the last repaint
};
