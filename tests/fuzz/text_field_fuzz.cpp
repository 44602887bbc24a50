// The text input field under random keyboard sequences (words, single keys,
// backspaces, newlines, the keyboard opened again): the kept text never
// passes the byte limit, password mode shows one star per kept byte, and a
// field typed only valid UTF-8 keeps valid UTF-8.
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TestKeyboard.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "widgets/CursorTextField.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF.
bool validUtf8(const std::string& text) {
    // The loop header has no increment: i moves on by the n bytes of each accepted character.
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        // These bounds apply to the second byte alone; later ones may span 0x80 to 0xBF. The
        // narrowed cases reject E0 80 80 (overlong), ED A0 80 (the surrogate U+D800) and F4 90 80
        // 80 (U+110000). Lead bytes C0 and C1 could only start overlong forms, so two-byte
        // characters begin at C2.
        unsigned char low = 0x80, high = 0xBF;
        if (b < 0x80)
            n = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            n = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            n = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4)
            n = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        else
            return false;
        // A character cut off by the end of the text is invalid: E4 B8 alone gives n = 3 with two
        // bytes left.
        if (i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
        }
        i += n;
    }
    return true;
}

engine::Scene* stage() {
    // The director and its scene are set up once and shared by all inputs, so each input must take
    // its own box out again.
    static engine::Scene* scene = [] {
        engine::Director* director = engine::Director::getInstance();
        auto* view = new engine::GLView(); // the director owns it
        view->setFrameSize(960, 640);
        view->setDesignResolutionSize(960, 640);
        director->setOpenGLView(view);
        engine::Scene* s = engine::Scene::create();
        director->runWithScene(s);
        director->mainLoop(0);
        return s;
    }();
    return scene;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The provider takes integers and booleans from the end of the data and strings from its
    // front.
    FuzzedDataProvider input(data, size);
    engine::Scene* scene = stage();
    auto* box = engine::Node::create();
    box->setContentSize(engine::Size(224, 40));
    CursorTextField* field = CursorTextField::textFieldWithPlaceHolder("name", "Arial", 20, box);
    check(field != nullptr);
    field->maxLength = input.ConsumeIntegralInRange<int>(-1, 40);
    field->isPassword = input.ConsumeBool();
    field->isSpace = input.ConsumeBool();
    box->addChild(field);
    scene->addChild(box);
    field->openIME();

    // Once false this stays false, since bad bytes may remain in the field. Each string is judged
    // alone, so C3 followed by A9 in the next one counts as invalid.
    bool onlyValid = true;
    // Choosing the action uses up a byte, so the loop ends even if the action takes none.
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: {
            const std::string word = input.ConsumeRandomLengthString(16);
            onlyValid = onlyValid && validUtf8(word);
            engine::TestKeyboard::type(word);
            break;
        }
        case 1: {
            const std::string keys = input.ConsumeRandomLengthString(16);
            onlyValid = onlyValid && validUtf8(keys);
            engine::TestKeyboard::typeEachCharacter(keys);
            break;
        }
        case 2: engine::TestKeyboard::backspace(input.ConsumeIntegralInRange<int>(1, 4)); break;
        case 3: engine::TestKeyboard::enter(); break;
        case 4: field->openIME(); break;
        }
        const std::string* entered = field->getEnteredText();
        const std::string kept = entered ? *entered : std::string();
        // The limit counts bytes: at 5, two three-byte characters cannot both be kept. A negative
        // maxLength is held to the same bound as 0.
        check(kept.size() <= static_cast<std::size_t>(field->maxLength < 0 ? 0 : field->maxLength));
        if (field->isPassword) check(field->getString() == std::string(kept.size(), '*'));
        // This also runs after backspaces, so deleting only part of a multi-byte character would
        // abort here.
        if (onlyValid) check(validUtf8(kept));
    }
    // The keyboard is closed while the field is still in the scene.
    field->closeIME();
    scene->removeChild(box);
    engine::AutoreleasePool::instance().drain();
    return 0;
}
