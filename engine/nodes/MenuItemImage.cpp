// Picture buttons from file names, through the replaceable image loader.
#include "engine/nodes/MenuItemImage.h"

#include "engine/nodes/Sprite.h"

namespace engine {

namespace {
// A sprite of the picture file; none when the file cannot be loaded.
Node* builtInLoader(const std::string& file) { return Sprite::create(file); }

MenuItemImage::ImageLoader& loader() {
    static MenuItemImage::ImageLoader current = builtInLoader;
    return current;
}

Node* load(const std::string& file) { return file.empty() ? nullptr : loader()(file); }
} // namespace

void MenuItemImage::setImageLoader(ImageLoader l) {
    loader() = l ? std::move(l) : ImageLoader(builtInLoader);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected) {
    return create(normal, selected, "", nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, "", target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target,
                                     SEL_MenuHandler selector) {
    auto* item = new MenuItemImage();
    if (item->initWithNormalImage(normal, selected, disabled, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Ref* target,
                                        SEL_MenuHandler selector) {
    // Loaded one after the other: a loader may count or log its calls.
    Node* normalImage = load(normal);
    Node* selectedImage = load(selected);
    Node* disabledImage = load(disabled);
    return initWithNormalSprite(normalImage, selectedImage, disabledImage, target, selector);
}

} // namespace engine
