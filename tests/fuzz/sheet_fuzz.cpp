// The frame-sheet loader under any property list, read from a package
// directory that holds it and a small texture it may name.
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A 4 x 4 RGBA picture.
const unsigned char kTexture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9,
    0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38,
    0x91, 0x62, 0xf4, 0x1f, 0x19, 0x33, 0x90, 0x2e, 0x00, 0x00, 0x02, 0x97, 0x25, 0xd1, 0x99,
    0x13, 0x12, 0xb7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Opening with "wb" truncates, so each input replaces the bytes of the one before. An empty input
// skips fwrite, since its pointer may be null, and leaves an empty file. A failed open or short
// write aborts, so the loader never runs on a stale or partial file.
std::string writeFile(const std::string& path, const void* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(bytes, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

// Never destroyed: the exit handler that cleans the directory up reads it.
const std::string& packageDirectory() {
    // Built at the first call and kept for the process. The path ends in a slash because callers
    // append bare file names to it.
    static const std::string* dir = [] {
        char pattern[] = "/tmp/courier-sheet-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        auto* path = new std::string(std::string(pattern) + "/");
        writeFile(*path + "tex.png", kTexture, sizeof kTexture);
        writeFile(*path + "sheet.png", kTexture, sizeof kTexture);
        engine::FileUtils::getInstance()->setPackageDirectory(*path);
        // The handler captures nothing, as atexit takes a plain function pointer, and asks
        // packageDirectory() again at exit, when the static is already set. The files go first
        // because rmdir removes only an empty directory.
        std::atexit([] {
            for (const char* name : {"tex.png", "sheet.png", "sheet.plist"})
                std::remove((packageDirectory() + name).c_str());
            rmdir(packageDirectory().c_str());
        });
        return path;
    }();
    return *dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFile(packageDirectory() + "sheet.plist", data, size);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("sheet.plist");
    // Both caches are singletons that outlive this call; emptying them keeps one input's frames
    // and textures from reaching the next.
    frames->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
