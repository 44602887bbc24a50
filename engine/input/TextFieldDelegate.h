// What a text field asks its owner before it acts. Every hook answers true
// to refuse: the field then leaves that step to the delegate.
#pragma once

namespace engine {

class TextFieldTTF;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    // text is zero-terminated, len bytes long; "\n" is offered on its own.
    virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/,
                                       int /*len*/) {
        return false;
    }
    // delText is the last character of the field's text, len its byte count.
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*delText*/,
                                           int /*len*/) {
        return false;
    }
    // true: the field skips its own drawing.
    virtual bool onDraw(TextFieldTTF* /*sender*/) { return false; }
};

} // namespace engine
