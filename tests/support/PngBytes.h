// PNG files made in a test, for pictures whose pixels the test must know.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// channels: 3 (RGB) or 4 (RGBA, straight alpha); rows top to bottom.
std::string pngBytes(int width, int height, int channels, const std::vector<unsigned char>& pixels);

} // namespace testsupport
