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
};
