// The test keyboard types through the keyboard dispatcher like a real one.
#include "engine/input/TestKeyboard.h"

#include "engine/input/IMEDispatcher.h"
#include "engine/nodes/TextMetric.h"

namespace engine {

void TestKeyboard::type(const std::string& text) {
    IMEDispatcher::getInstance()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
}

// Relies on charLength giving at least 1 inside the text; a zero would be dropped by the
// dispatcher and leave the loop standing still.
void TestKeyboard::typeEachCharacter(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = TextMetric::charLength(text, at);
        IMEDispatcher::getInstance()->dispatchInsertText(text.data() + at, static_cast<int>(n));
        at += n;
    }
}

// The dispatcher looks up the attached delegate for each press, so presses after a detach are
// lost. Zero or a negative count sends nothing.
void TestKeyboard::backspace(int times) {
    for (int i = 0; i < times; ++i) IMEDispatcher::getInstance()->dispatchDeleteBackward();
}

void TestKeyboard::enter() { IMEDispatcher::getInstance()->dispatchInsertText("\n", 1); }

bool TestKeyboard::isShown() { return IMEDispatcher::getInstance()->isKeyboardShown(); }

} // namespace engine
