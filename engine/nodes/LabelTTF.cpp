// Text label: state, layout with the headless metric and line placement.
#include "engine/nodes/LabelTTF.h"

#include <algorithm>
#include <cmath>

namespace engine {

LabelTTF::LabelTTF() { Node::setAnchorPoint(Vec2(0.5f, 0.5f)); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment,
                              TextVAlignment vAlignment) {
    // The isfinite test is needed as well as the sign test: NaN compares false with 0 and would
    // otherwise pass.
    if (!Node::init() || !std::isfinite(fontSize) || fontSize <= 0) return false;
    string_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Runs once all fields are stored, since the layout reads text, size, box and alignments. The
    // call is virtual, so a subclass lays out its own version here.
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    string_ = text;
    relayout();
}

void LabelTTF::setFontSize(float size) {
    // A bad size leaves the old size and layout in place.
    if (!std::isfinite(size) || size <= 0) return;
    fontSize_ = size;
    relayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    hAlignment_ = a;
    relayout();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    vAlignment_ = a;
    relayout();
}

void LabelTTF::relayout() { layoutShown(string_, dimensions_, false, hAlignment_, vAlignment_); }

void LabelTTF::layoutShown(const std::string& shown, const Size& box, bool fitWidth,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    TextMetric m(fontSize_);
    // A width of 0 or less means no wrapping.
    float wrap = box.width > 0 ? box.width : 0;
    shown_ = shown;
    lines_ = m.layout(shown, wrap);
    // Kept apart from hAlignment_ and vAlignment_ because a subclass may lay out with other
    // alignments than the label's own; getLineRect reads only these.
    shownHAlignment_ = hAlignment;
    shownVAlignment_ = vAlignment;

    float widest = 0;
    for (const TextMetric::Line& line : lines_) widest = std::max(widest, line.width);
    // With a box width of 200 and a widest line of 120, the content is 200 wide, or 120 with
    // fitWidth. Without a box width it is 120 either way.
    float width = wrap > 0 && !fitWidth ? wrap : widest;
    float height = box.height > 0 ? box.height : m.lineHeight() * static_cast<float>(lines_.size());
    setContentSize(Size(width, height));
}

Rect LabelTTF::getLineRect(std::size_t i) const {
    if (i >= lines_.size()) return Rect();
    const Size& size = getContentSize();
    float lineHeight = metric().lineHeight();
    float block = lineHeight * static_cast<float>(lines_.size());
    float top = size.height;
    // A block taller than the content sticks out equally above and below: height 30 and block 40
    // give top 35, and the last line ends at -5.
    if (shownVAlignment_ == TextVAlignment::Center) top = (size.height + block) / 2;
    if (shownVAlignment_ == TextVAlignment::Bottom) top = block;
    float w = lines_[i].width;
    float x = 0;
    if (shownHAlignment_ == TextHAlignment::Center) x = (size.width - w) / 2;
    if (shownHAlignment_ == TextHAlignment::Right) x = size.width - w;
    return Rect(x, top - lineHeight * static_cast<float>(i + 1), w, lineHeight);
}

} // namespace engine
