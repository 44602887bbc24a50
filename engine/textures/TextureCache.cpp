// Loading and sharing of file textures.
#include "engine/textures/TextureCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

// Turns picture paths into shared textures through two levels: textures by full path, then decoded
// images checked against the file's current bytes. A request missing from the first level reads
// the file, and decode reuses an image or makes one. Prefetching fills the second level from a
// worker thread, which owns prefetched_ until it is joined; takePrefetched joins it before the
// results are touched. Each level holds one reference per entry and releases it on removal.
TextureCache* TextureCache::getInstance() {
    // Never destroyed, like the director: sprites released during static
    // destruction may still hold textures.
    static TextureCache* cache = new TextureCache();
    // A worker still decoding at exit is waited for, not left running.
    static const struct WaitAtExit {
        ~WaitAtExit() { cache->waitForPrefetch(); }
    } waitAtExit;
    return cache;
}

TextureCache::~TextureCache() {
    removeAllTextures();
    // Also joins the worker, which must happen before the thread member is destroyed: destroying a
    // joinable std::thread ends the program.
    removeDecodedPictures();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second;

    // Read here by the full path: resolving it a second time would prefix a
    // relative package directory twice.
    std::optional<std::vector<unsigned char>> bytes = FileUtils::getInstance()->getFileData(full);
    if (!bytes) return nullptr;
    Image* image = decode(full, std::move(*bytes));
    if (!image) return nullptr;
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    texture->retain();
    textures_.emplace(full, texture);
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = textures_.find(FileUtils::getInstance()->fullPathForFilename(path));
    return it == textures_.end() ? nullptr : it->second;
}

Image* TextureCache::decode(const std::string& path, std::vector<unsigned char> file) {
    // First, so that a picture just prefetched is found in the search below.
    takePrefetched();
    for (auto it = decoded_.begin(); it != decoded_.end(); ++it) {
        if (it->path != path) continue;
        if (it->file == file) {
            // Moves the entry to the front as most recently used, without copying its bytes.
            decoded_.splice(decoded_.begin(), decoded_, it);
            return it->image;
        }
        // The file changed since: its old pixels are of no use.
        decodedBytes_ -= it->image->getData().size() + it->file.size();
        it->image->release();
        decoded_.erase(it);
        break;
    }
    Image* image = Image::create();
    if (!image->initWithImageData(file.data(), file.size())) return nullptr;
    keep(path, std::move(file), image);
    return image;
}

void TextureCache::keep(const std::string& path, std::vector<unsigned char> file, Image* image) {
    // Summed before the file is moved into the list, after which its size could not be relied on.
    const std::size_t bytes = image->getData().size() + file.size();
    // A picture larger than the whole budget would push out everything else, so it is not kept.
    if (bytes > kDecodedBudget) return;
    image->retain();
    decoded_.push_front({path, std::move(file), image});
    decodedBytes_ += bytes;
    // The new entry is at the front and fits the budget alone, so the loop stops before reaching
    // it.
    while (decodedBytes_ > kDecodedBudget) {
        Decoded& oldest = decoded_.back();
        decodedBytes_ -= oldest.image->getData().size() + oldest.file.size();
        oldest.image->release();
        decoded_.pop_back();
    }
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    takePrefetched();
    std::vector<Prefetched> wanted;
    for (const std::string& path : paths) {
        const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        // Compares paths only; whether the file has changed since is found out in decode.
        const bool known = std::any_of(decoded_.begin(), decoded_.end(),
                                       [&](const Decoded& d) { return d.path == full; });
        if (!known && FileUtils::getInstance()->isFileExist(full)) wanted.push_back({full, {}});
    }
    if (wanted.empty()) return;
    // Filled before the thread starts and left alone until it is joined, which is why no lock is
    // needed.
    prefetched_ = std::move(wanted);
    // Plain file reads and libpng only: nothing of the engine's objects.
    worker_ = std::thread([this] {
        for (Prefetched& p : prefetched_) {
            std::ifstream in(p.path, std::ios::binary);
            p.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            p.decoded = in.is_open() && Image::decode(p.file.data(), p.file.size(), p.pixels);
        }
    });
}

void TextureCache::waitForPrefetch() {
    if (worker_.joinable()) worker_.join();
}

void TextureCache::takePrefetched() {
    waitForPrefetch();
    if (prefetched_.empty()) return;
    std::vector<Prefetched> done;
    done.swap(prefetched_);
    for (Prefetched& p : done) {
        // Unreadable pictures are dropped silently here; addImage meets the failure itself when it
        // asks for them.
        if (!p.decoded) continue;
        Image* image = Image::create();
        if (image->initWithPixels(std::move(p.pixels))) keep(p.path, std::move(p.file), image);
    }
}

void TextureCache::removeDecodedPictures() {
    // Collects the worker's results first, or they would join the list after it was emptied.
    takePrefetched();
    for (Decoded& d : decoded_) d.image->release();
    decoded_.clear();
    decodedBytes_ = 0;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> textures;
    textures.swap(textures_);
    for (auto& entry : textures) entry.second->release();
}

} // namespace engine
