// A keyboard for tests and scripted input: what it types goes to whichever
// delegate has the keyboard, and is lost when none has it.
#pragma once

#include <string>

namespace engine {

class TestKeyboard {
public:
    // The whole text as one insertion, as a keyboard commits a word.
    static void type(const std::string& text);
    // One insertion per UTF-8 character, as keys pressed one by one.
    static void typeEachCharacter(const std::string& text);
    static void backspace(int times = 1);
    // The return key: a newline.
    static void enter();
    static bool isShown();
};

} // namespace engine
