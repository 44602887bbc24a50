// Atlas label: its map texture, size and the cell of each character.
#include "engine/nodes/LabelAtlas.h"

#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

LabelAtlas::~LabelAtlas() {
    if (texture_) texture_->release();
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new LabelAtlas();
    if (label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                int itemWidth, int itemHeight, int startCharMap) {
    // Both sizes must be positive because cellRect() divides by them.
    if (!Node::init() || itemWidth <= 0 || itemHeight <= 0) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) return false;
    // The new texture is retained before the old one is released, so initialising again with the
    // same map cannot drop its last reference in between.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    charMapFile_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startCharMap;
    // Comes last because the content size is computed from the cell sizes set above.
    setString(text);
    return true;
}

// One cell per byte, not per character: a two-byte UTF-8 character widens the label by two cells.
void LabelAtlas::setString(const std::string& text) {
    string_ = text;
    setContentSize(Size(static_cast<float>(itemWidth_) * static_cast<float>(text.size()),
                        static_cast<float>(itemHeight_)));
}

// Cells are numbered row by row from startChar_. With start 32, cells 16 wide and 20 high and a
// map 160 wide, '0' (48) has index 16: column 6, row 1, so x 96 and y 20. A position past the text
// or a character outside the map gives an empty Rect.
Rect LabelAtlas::cellRect(std::size_t i) const {
    if (i >= string_.size() || !texture_) return Rect();
    int columns = texture_->getPixelsWide() / itemWidth_;
    int rows = texture_->getPixelsHigh() / itemHeight_;
    // Read as unsigned so that bytes above 127 do not turn into negative indexes.
    int index = static_cast<unsigned char>(string_[i]) - startChar_;
    if (columns <= 0 || index < 0 || index >= columns * rows) return Rect();
    return Rect(static_cast<float>(index % columns * itemWidth_),
                static_cast<float>(index / columns * itemHeight_), static_cast<float>(itemWidth_),
                static_cast<float>(itemHeight_));
}

} // namespace engine
