// Frame animations kept by name, so one built once can be played anywhere.
#pragma once

#include <map>
#include <string>

namespace engine {

class Animation;

class AnimationCache {
public:
    static AnimationCache* getInstance();

    AnimationCache() = default;
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;
    ~AnimationCache();

    // Adds or replaces; the cache keeps the animation.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none of that name.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();

private:
    std::map<std::string, Animation*> animations_;
};

} // namespace engine
