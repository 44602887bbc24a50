// Textures loaded from picture files, kept by full path so that every sprite
// of one picture shares one texture. Below the textures, the decoded pixels
// of the pictures read last stay (within a budget) after the textures are
// dropped, so a picture loaded again is not decoded again while its file's
// bytes are the same. Pictures about to be needed can be decoded beforehand
// on a worker thread, while the game waits for the network.
#pragma once

#include "engine/textures/Image.h"

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <thread>
#include <vector>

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

    // Decoded pixels kept below the textures: at most this many bytes, the
    // least recently used picture going first.
    static constexpr std::size_t kDecodedBudget = 64u << 20;
    std::size_t decodedBytes() const { return decodedBytes_; }
    std::size_t decodedCount() const { return decoded_.size(); }
    void removeDecodedPictures();
    // Reads and decodes the pictures on a worker thread; their pixels join
    // the decoded ones when a texture next asks for any picture (waiting for
    // the worker if it is not done). Pictures already decoded are skipped;
    // while a worker runs, a new request waits for it first.
    void prefetch(const std::vector<std::string>& paths);
    // Waits for the worker, if one runs; what it decoded joins at next use.
    void waitForPrefetch();

private:
    struct Decoded {
        std::string path;
        std::vector<unsigned char> file; // the bytes it was decoded from
        Image* image;
    };

    // The picture of those file bytes, decoded now or kept from before; null
    // when they are not a picture.
    Image* decode(const std::string& path, std::vector<unsigned char> file);

    struct Prefetched {
        std::string path; // full
        std::vector<unsigned char> file;
        bool decoded = false;
        Image::Pixels pixels;
    };
    // Waits for the worker and keeps what it decoded.
    void takePrefetched();
    // Keeps the image as decoded from the file, within the budget.
    void keep(const std::string& path, std::vector<unsigned char> file, Image* image);

    std::map<std::string, Texture2D*> textures_;
    // The worker's alone until it is joined.
    std::thread worker_;
    std::vector<Prefetched> prefetched_;
    std::list<Decoded> decoded_; // most recently used first
    std::size_t decodedBytes_ = 0;
};

} // namespace engine
