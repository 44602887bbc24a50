// Textures loaded from picture files, kept by full path so that every sprite
// of one picture shares one texture.
#pragma once

#include <map>
#include <string>

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // The path goes through FileUtils::fullPathForFilename. The cache keeps
    // the texture; null when the file cannot be read as a picture.
    Texture2D* addImage(const std::string& path);
    // The texture cached for that path, or null.
    Texture2D* textureForKey(const std::string& path) const;
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t count() const { return textures_.size(); }

private:
    std::map<std::string, Texture2D*> textures_;
};

} // namespace engine
