// Map object construction and the general picture factory.
#include "map/MySprite.h"

#include "core/Lib.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

MySprite* MySprite::spriteWithFile(const std::string& file) {
    auto* sprite = new MySprite();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

engine::Sprite* MySprite::createSpr(const std::string& name) {
    // Head and item picture names are built from server data.
    if (!Lib::isSafePictureName(name)) return nullptr;
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->spriteFrameByName(name))
        return engine::Sprite::createWithSpriteFrame(frame);

    MySprite* object = spriteWithFile(name);
    engine::log("111");
    if (object) return object;

    engine::log("11122");
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    engine::log("fullPatss--h==%s", path.c_str());
    engine::Image* image = engine::Image::create();
    if (!image->initWithImageFile(path)) return nullptr;
    engine::Texture2D* texture = engine::Texture2D::createWithImage(image);
    return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}
