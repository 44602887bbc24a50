// Sprite frames by name, most of them loaded from plist sprite sheets (the
// XML property lists of sheet packers, formats 0 to 3).
#pragma once

#include <map>
#include <set>
#include <string>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    SpriteFrameCache() = default;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;
    ~SpriteFrameCache();

    // Adds the frames of a sheet; the texture is the one its metadata names,
    // else the sheet's own name with ".png". Names already cached keep their
    // frame. False (nothing added) when the sheet or its texture cannot be
    // read; a sheet already loaded is not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Adds or replaces the frame of that name; the cache keeps it.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name (or alias), or null.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t count() const { return frames_.size(); }

private:
    void forgetLoadedFiles() { loadedFiles_.clear(); }

    std::map<std::string, SpriteFrame*> frames_;
    std::map<std::string, std::string> aliases_;
    std::set<std::string> loadedFiles_;
};

} // namespace engine
