// Named animations, each held by one reference of the cache.
#include "engine/textures/AnimationCache.h"

#include "engine/textures/Animation.h"

namespace engine {

AnimationCache* AnimationCache::getInstance() {
    // Never destroyed, like the other caches.
    static AnimationCache* cache = new AnimationCache();
    return cache;
}

AnimationCache::~AnimationCache() { removeAllAnimations(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released: adding the same animation again under its own
    // name could otherwise drop its last reference and leave a dead pointer in the map.
    animation->retain();
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        it->second->release();
        it->second = animation;
    } else {
        animations_.emplace(name, animation);
    }
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = animations_.find(name);
    // The pointer is borrowed: a caller that needs it after the entry is replaced or removed must
    // retain it.
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    it->second->release();
    animations_.erase(it);
}

void AnimationCache::removeAllAnimations() {
    std::map<std::string, Animation*> animations;
    // The map is emptied before the first release, so whatever a release sets off meets an empty
    // cache and not a map being walked.
    animations.swap(animations_);
    for (auto& entry : animations) entry.second->release();
}

} // namespace engine
