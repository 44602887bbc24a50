// Sprite-sheet loading. A sheet is an XML property list: a root dictionary
// with "frames" (name -> frame dictionary) and "metadata" ("format",
// "textureFileName"/"realTextureFileName"). Rectangles are texts such as
// "{{x,y},{w,h}}" in texture pixels, origin top-left.
#include "engine/textures/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {

namespace {

// The value element that follows <key>name</key> in a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // Only "key" children are walked, so a nested dictionary's keys never match. A missing key or
    // a null dict gives a null node, whose name and text read as empty, so callers can chain
    // lookups and check once at the end.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.child_value()) == name) return key.next_sibling();
    return {};
}

// Takes the whole text or nothing: " 12 " gives 12, while "12px", an empty text and a text of
// blanks give none.
std::optional<float> toNumber(const char* text) {
    char* end = nullptr;
    float value = std::strtof(text, &end);
    // strtof leaves end at the start when it finds no number. The finite check refuses "nan" and
    // "inf", and also a text like "1e50", which overflows a float to infinity.
    if (end == text || !std::isfinite(value)) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0') return std::nullopt;
    return value;
}

// <integer>, <real> or a numeric <string>.
std::optional<float> numberValue(pugi::xml_node node) {
    if (!node) return std::nullopt;
    return toNumber(node.child_value());
}

// Property lists write booleans as empty <true/> or <false/> elements, so the element's name is
// tried before its text. A missing node and any other text count as false.
bool boolValue(pugi::xml_node node) {
    if (!node) return false;
    std::string name = node.name();
    if (name == "true") return true;
    if (name == "false") return false;
    std::string text = node.child_value();
    return text == "true" || text == "1" || text == "YES";
}

// The numbers of "{{x,y},{w,h}}" or "{x,y}"; exactly `count` of them or none.
std::optional<std::vector<float>> braceNumbers(pugi::xml_node node, std::size_t count) {
    if (!node) return std::nullopt;
    std::string text = node.child_value();
    // With blanks for braces, "{{2,4},{30,40}}" splits at its commas into "  2", "4 ", " 30" and
    // "40  ", which toNumber accepts because it allows blanks on both sides. The nesting of the
    // braces is not checked.
    for (char& c : text)
        if (c == '{' || c == '}') c = ' ';
    std::vector<float> numbers;
    std::size_t start = 0;
    // The bound includes text.size() so that an empty last piece is still seen: "1,2," ends in one
    // and is refused, as is an empty text. After the real last piece, start is size + 1 and the
    // loop ends.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::optional<float> n = toNumber(text.substr(start, comma - start).c_str());
        if (!n) return std::nullopt;
        numbers.push_back(*n);
        start = comma + 1;
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

std::optional<Rect> rectValue(pugi::xml_node node) {
    auto n = braceNumbers(node, 4);
    if (!n) return std::nullopt;
    return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

std::optional<Vec2> pointValue(pugi::xml_node node) {
    auto n = braceNumbers(node, 2);
    if (!n) return std::nullopt;
    return Vec2((*n)[0], (*n)[1]);
}

// The first of two keys present in the dictionary (each format names them its own way).
pugi::xml_node either(pugi::xml_node dict, const char* first, const char* second) {
    pugi::xml_node node = dictValue(dict, first);
    return node ? node : dictValue(dict, second);
}

// What both format readers produce, so the loading loop treats all formats alike. The defaults
// stand for an unrotated frame without offset.
struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// Format 0: separate numbers.
std::optional<FrameData> readFormat0(pugi::xml_node dict) {
    auto x = numberValue(dictValue(dict, "x")), y = numberValue(dictValue(dict, "y"));
    auto w = numberValue(dictValue(dict, "width")), h = numberValue(dictValue(dict, "height"));
    // Position and size are required; the offset and the original size below have fallbacks.
    // Rotation is not read in this format and stays false.
    if (!x || !y || !w || !h) return std::nullopt;
    FrameData f;
    f.rect = Rect(*x, *y, *w, *h);
    f.offset = Vec2(numberValue(dictValue(dict, "offsetX")).value_or(0),
                    numberValue(dictValue(dict, "offsetY")).value_or(0));
    // Old packers wrote negative original sizes.
    f.originalSize = Size(std::fabs(numberValue(dictValue(dict, "originalWidth")).value_or(*w)),
                          std::fabs(numberValue(dictValue(dict, "originalHeight")).value_or(*h)));
    return f;
}

// Formats 1 to 3: brace texts; 2 adds "rotated", 3 renames the keys.
std::optional<FrameData> readFormat123(pugi::xml_node dict) {
    // Both key names are tried whatever the format number says, so this reader needs no format
    // argument. Only the rectangle is required.
    auto rect = rectValue(either(dict, "frame", "textureRect"));
    if (!rect) return std::nullopt;
    FrameData f;
    f.rect = *rect;
    f.rotated = boolValue(either(dict, "rotated", "textureRotated"));
    f.offset = pointValue(either(dict, "offset", "spriteOffset")).value_or(Vec2());
    auto source = pointValue(either(dict, "sourceSize", "spriteSourceSize"));
    // Without a source size the frame counts as untrimmed, its original size being that of its
    // rectangle.
    f.originalSize = source ? Size(source->x, source->y) : rect->size;
    return f;
}

// Keeps the slash, so a file name can be appended directly: "ui/shop.plist" gives "ui/", and a
// path without a slash gives an empty text.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "v1.2/sheet" becomes "v1.2/sheet.png",
    // while "ui/shop.plist" becomes "ui/shop.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Never destroyed, like the director and the texture cache.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

// Everything that makes the whole load fail is checked before the first frame is added, so a false
// return leaves the cache as it was. The sheet is marked as loaded only at the end, which lets a
// failed load be tried again.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    // Sheets are remembered by resolved path, so two names that resolve to the same file count as
    // one sheet.
    std::string full = files->fullPathForFilename(plist);
    if (loadedFiles_.count(full)) return true;

    std::optional<std::vector<unsigned char>> bytes = files->getFileData(full);
    if (!bytes) {
        log("SpriteFrameCache: cannot read %s", plist.c_str());
        return false;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes->data(), bytes->size())) {
        log("SpriteFrameCache: %s is not a property list", plist.c_str());
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = dictValue(root, "frames");
    pugi::xml_node metadata = dictValue(root, "metadata");
    // This one test also catches a missing plist element, root dictionary or "frames" key, since
    // each of them ends in a null node with an empty name.
    if (std::string(frames.name()) != "dict") {
        log("SpriteFrameCache: %s has no frames", plist.c_str());
        return false;
    }
    // Compared before the cut to an int: a number far outside int has no int value.
    const float formatNumber = numberValue(dictValue(metadata, "format")).value_or(0);
    // The cast below cuts toward zero, so the open range from -1 to 4 yields exactly 0 to 3: -0.5
    // becomes 0 and 3.9 becomes 3. Missing metadata has already become format 0.
    if (!(formatNumber > -1 && formatNumber < 4)) {
        log("SpriteFrameCache: %s has unknown format %g", plist.c_str(), formatNumber);
        return false;
    }
    const int format = static_cast<int>(formatNumber);

    // The texture lies beside the sheet; its name is resolved like the sheet's.
    std::string textureName =
        either(metadata, "realTextureFileName", "textureFileName").child_value();
    // Built from plist and not from full, because addImage resolves the path itself.
    // "ui/shop.plist" naming "shop.png" gives "ui/shop.png".
    std::string texturePath =
        textureName.empty() ? withPngExtension(plist) : directoryOf(plist) + textureName;
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture %s", texturePath.c_str());
        return false;
    }

    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node dict = key.next_sibling();
        std::string name = key.child_value();
        if (std::string(dict.name()) != "dict") continue;
        std::optional<FrameData> data = format == 0 ? readFormat0(dict) : readFormat123(dict);
        // One bad frame does not fail the sheet: it is logged and the rest still load.
        if (!data) {
            log("SpriteFrameCache: frame %s of %s is malformed", name.c_str(), plist.c_str());
            continue;
        }
        // Done before the check for cached names, so loading a sheet again also restores aliases
        // of frames that are still present. An alias already known is pointed at the newer name.
        if (format == 3) {
            pugi::xml_node aliases = dictValue(dict, "aliases");
            for (pugi::xml_node alias = aliases.child("string"); alias;
                 alias = alias.next_sibling("string"))
                aliases_[alias.child_value()] = name;
        }
        if (frames_.count(name)) continue;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, data->rect, data->rotated,
                                                            data->offset, data->originalSize);
        // The cache's own reference. The remove methods give it back, and removeUnusedSpriteFrames
        // relies on there being exactly one per entry.
        frame->retain();
        frames_.emplace(name, frame);
    }
    loadedFiles_.insert(full);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old frame is released: when the same frame is added again under its
    // name, releasing first could destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
}

// Real names win over aliases, and an alias is followed one step only. Its target may have been
// removed meanwhile, hence the second lookup. No reference is added for the caller.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    auto alias = aliases_.find(name);
    if (alias == aliases_.end()) return nullptr;
    it = frames_.find(alias->second);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        auto alias = aliases_.find(name);
        if (alias == aliases_.end()) return;
        // Removing by alias removes the frame itself, not just the alias. Other aliases of that
        // frame stay and find nothing until a frame of that name is back.
        it = frames_.find(alias->second);
        aliases_.erase(alias);
        if (it == frames_.end()) return;
    }
    it->second->release();
    frames_.erase(it);
    // A sheet that lost a frame may be loaded again to get it back.
    forgetLoadedFiles();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the frame.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) forgetLoadedFiles();
}

void SpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, SpriteFrame*> frames;
    // Emptied before the releases, so anything that runs while a frame is destroyed finds an empty
    // cache and not a map being walked.
    frames.swap(frames_);
    for (auto& entry : frames) entry.second->release();
    aliases_.clear();
    forgetLoadedFiles();
}

} // namespace engine
