// A text label in a TrueType font, laid out headless with TextMetric: the lines
// it shows and where each stands are kept for tests and for the renderer.
#pragma once

#include "engine/nodes/Node.h"
#include "engine/nodes/RGBAProtocol.h"
#include "engine/nodes/TextMetric.h"

#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Without a box (0 × 0) the label is as large as its text: one line per "\n"
// and no wrapping. With a box width the text wraps at that width and the
// content size is the box; a box height of 0 means as high as the lines.
// Lines are aligned inside the content size; lines that do not fit a box's
// height stay in the layout (the renderer cuts them). Anchor (0.5, 0.5).
class LabelTTF : public Node, public RGBAProtocol {
public:
    LabelTTF();

    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    // Fails for a font size that is not a positive number.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(),
                        TextHAlignment hAlignment = TextHAlignment::Center,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return string_; }

    const std::string& getFontName() const { return fontName_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    float getFontSize() const { return fontSize_; }
    void setFontSize(float size);
    const Size& getDimensions() const { return dimensions_; }
    void setDimensions(const Size& dimensions);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    void setVerticalAlignment(TextVAlignment a);

    // What is drawn: the text as laid out, one entry per line, and the
    // rectangle of line i in the label's own space (origin bottom-left).
    const std::string& getShownString() const { return shown_; }
    const std::vector<TextMetric::Line>& getLines() const { return lines_; }
    Rect getLineRect(std::size_t i) const;
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setColor(const Color3B& color) override { color_ = color; }
    const Color3B& getColor() const override { return color_; }
    // The colour the text is drawn in.
    virtual Color3B getShownColor() const { return getColor(); }
    TextMetric metric() const { return TextMetric(fontSize_); }

    const char* typeName() const override { return "LabelTTF"; }

protected:
    // Recomputes what is shown from the label's state; subclasses that show
    // something else than the string override it and call layoutShown.
    virtual void relayout();
    // Lays `shown` out in `box` (see the class comment). With fitWidth, a box
    // width only sets where lines wrap and the content is as wide as the
    // widest line.
    void layoutShown(const std::string& shown, const Size& box, bool fitWidth,
                     TextHAlignment hAlignment, TextVAlignment vAlignment);

private:
    std::string string_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Center;
    TextVAlignment vAlignment_ = TextVAlignment::Top;

    uint8_t opacity_ = 255;
    Color3B color_;

    std::string shown_;
    std::vector<TextMetric::Line> lines_;
    TextHAlignment shownHAlignment_ = TextHAlignment::Center;
    TextVAlignment shownVAlignment_ = TextVAlignment::Top;
};

} // namespace engine
