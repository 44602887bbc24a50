// A label drawn from a character-map picture: one fixed-size cell per byte
// of its text, the cells of the map taken row by row from the start character.
#pragma once

#include "engine/nodes/Node.h"
#include "engine/nodes/RGBAProtocol.h"

#include <string>

namespace engine {

class Texture2D;

class LabelAtlas : public Node, public RGBAProtocol {
public:
    LabelAtlas() = default;
    ~LabelAtlas() override;

    // Null when the map picture cannot be loaded or a cell side is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startCharMap);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);

    // The content is itemWidth × byte count wide and itemHeight high.
    void setString(const std::string& text);
    const std::string& getString() const { return string_; }

    const std::string& getCharMapFile() const { return charMapFile_; }
    Texture2D* getTexture() const { return texture_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    int getStartChar() const { return startChar_; }
    // The map cell that draws the byte at index i of the text, in texture
    // pixels (origin top-left); an empty rectangle for a byte the map lacks,
    // whose place stays blank.
    Rect cellRect(std::size_t i) const;

    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setColor(const Color3B& color) override { color_ = color; }
    const Color3B& getColor() const override { return color_; }

    const char* typeName() const override { return "LabelAtlas"; }

private:
    std::string string_;
    std::string charMapFile_;
    Texture2D* texture_ = nullptr;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int startChar_ = 0;
    uint8_t opacity_ = 255;
    Color3B color_;
};

} // namespace engine
