// A picture button made from image file names. The images come from one
// replaceable loader, by default sprites of the picture files.
#pragma once

#include "engine/nodes/MenuItemSprite.h"

#include <functional>
#include <string>

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // Makes the node showing an image file (autoreleased), or null when the
    // file gives no picture.
    using ImageLoader = std::function<Node*(const std::string& file)>;
    // An empty loader puts the built-in one back.
    static void setImageLoader(ImageLoader loader);

    ENGINE_CREATE_FUNC(MenuItemImage)
    static MenuItemImage* create(const std::string& normal, const std::string& selected);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Ref* target, SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target,
                                 SEL_MenuHandler selector);

    bool init() override { return initWithNormalImage("", "", "", nullptr, nullptr); }
    // An empty name means no image of that kind.
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, Ref* target, SEL_MenuHandler selector);

    const char* typeName() const override { return "MenuItemImage"; }
};

} // namespace engine
