// The PNG loader under any bytes: a picture is refused or decoded whole, its
// pixel buffer exactly width x height x bytes per pixel.
#include "engine/base/AutoreleasePool.h"
#include "engine/textures/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image* image = engine::Image::create();
    if (image->initWithImageData(data, size)) {
        const std::size_t expected = static_cast<std::size_t>(image->getWidth()) *
                                     static_cast<std::size_t>(image->getHeight()) *
                                     static_cast<std::size_t>(image->getBytesPerPixel());
        if (image->getWidth() <= 0 || image->getData().size() != expected) std::abort();
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
