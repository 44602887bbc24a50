// Map object construction, its picture and state marker, and the general
// picture factory.
#include "map/MySprite.h"

#include "core/Lib.h"
#include "engine/base/Log.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cctype>

namespace {

// The sheet the map layer loads; a purge of unused frames must not take it.
const char* const kMapSheet = "ui3.plist";

// new + init + autorelease, or null when init fails.
template <class Init> MySprite* make(Init init) {
    auto* sprite = new MySprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool isDecimalId(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The picture of a user id in the writable directory as a texture, or null.
engine::Texture2D* writableTexture(const std::string& file) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + file;
    engine::Image* image = engine::Image::create();
    if (!image->initWithImageFile(path)) return nullptr;
    return engine::Texture2D::createWithImage(image);
}

} // namespace

MySprite* MySprite::spriteWithFile(const std::string& file) {
    return make([&](MySprite* s) { return s->initWithFile(file); });
}

MySprite* MySprite::spriteWithSpriteFrame(engine::SpriteFrame* frame) {
    return make([&](MySprite* s) { return s->initWithSpriteFrame(frame); });
}

MySprite* MySprite::spriteWithTexture(engine::Texture2D* texture) {
    return make([&](MySprite* s) { return s->initWithTexture(texture); });
}

MySprite* MySprite::createSpr2(const std::string& name) {
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->spriteFrameByName(name))
        return spriteWithSpriteFrame(frame);
    if (MySprite* object = spriteWithFile(name)) return object;
    // The shown city owner's own picture; the id comes from the server, so
    // only a plain number may become part of a path.
    if (!isDecimalId(Lib::uid)) return nullptr;
    engine::Texture2D* texture = writableTexture(Lib::uid + ".png");
    return texture ? spriteWithTexture(texture) : nullptr;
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

void MySprite::setTexture(engine::Texture2D* texture) {
    engine::Sprite::setTexture(texture);
    updateBlendFunc();
}

void MySprite::updateBlendFunc() {
    engine::Texture2D* texture = getTexture();
    if (!texture || !texture->hasPremultipliedAlpha()) {
        setBlendFunc({engine::blend::SRC_ALPHA, engine::blend::ONE_MINUS_SRC_ALPHA});
        setOpacityModifyRGB(false);
    } else {
        setBlendFunc({engine::blend::ONE, engine::blend::ONE_MINUS_SRC_ALPHA});
        setOpacityModifyRGB(true);
    }
}

void MySprite::updateImg(const std::string& name) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name);
    if (!texture) {
        engine::log("map object picture %s cannot be loaded", name.c_str());
        return;
    }
    setTexture(texture);
}

void MySprite::delObj() {
    state = -1;
    type = TYPE_GROUND;
    removeChildByTag(kTagPicture);
    removeChildByTag(kTagRingIcon);
    if (timeLabel) removeLabel();

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->removeUnusedSpriteFrames();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    // Sheet frames are used by name, not held: the purge drops the map's
    // sheet too, and the icons drawn later need it.
    frames->addSpriteFramesWithFile(kMapSheet);

    if (engine::Sprite* lot = createSpr("build-1.png")) {
        lot->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(lot, 0, kTagPicture);
    } else {
        engine::log("map object picture build-1.png cannot be loaded");
    }
}

void MySprite::addMao(int markerState) {
    static const char* const kMarkers[] = {"mao0.png", "mao1.png", "mao2.png"};
    if (markerState < 1 || markerState > 3) return;
    engine::Sprite* marker = createSpr(kMarkers[markerState - 1]);
    if (!marker) {
        engine::log("map object picture %s cannot be loaded", kMarkers[markerState - 1]);
        return;
    }
    maoSprite = marker;
    marker->setAnchorPoint(engine::Vec2(0, 0));
    marker->setPosition(getContentSize().width, getContentSize().height * 0.5f - 7.0f);
    // The route marker sits under the other children; the idle and shared
    // markers above all of them.
    if (markerState == 2)
        addChild(marker, 0, kTagMaoRoute);
    else
        addChild(marker, kTagMaoRoute);
}

void MySprite::setMao() {
    static const char* const kMarkers[] = {"mao0.png", "mao1.png", "mao2.png"};
    if (state < 1 || state > 3) return;
    // A space built with a route has no marker yet.
    if (!maoSprite) {
        addMao(state);
        return;
    }
    if (engine::Texture2D* texture =
            engine::TextureCache::getInstance()->addImage(kMarkers[state - 1]))
        maoSprite->setTexture(texture);
}
