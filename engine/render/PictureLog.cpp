// The picture folder, its numbering and the scene-change pictures.
#include "engine/render/PictureLog.h"

#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {
namespace render {

namespace {

// A scene is named by its own kind, or by its first child's when it is a
// plain scene holding the screen's layer.
std::string sceneName(const Scene& scene) {
    std::string_view kind = scene.typeName();
    // A plain scene whose first child is of kind "MenuLayer" is named "MenuLayer"; without
    // children it stays "Scene".
    if (kind == "Scene" && !scene.getChildren().empty())
        kind = scene.getChildren().front()->typeName();
    return std::string(kind);
}

} // namespace

// Everything is reset first, so a failure leaves the log off. On success numbering restarts at
// 001, and the running scene is counted afresh and pictured again.
bool PictureLog::setFolder(const std::string& folder) {
    on_ = false;
    folder_.clear();
    scene_ = nullptr;
    sceneFrames_ = 0;
    if (folder.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Asks whether the folder is there, since create_directories also returns false for one that
    // already exists.
    if (!std::filesystem::is_directory(folder, error)) return false;
    folder_ = folder;
    count_ = 0;
    on_ = true;
    return true;
}

// Works byte by byte: "a b/c" gives "a_b_c", and a UTF-8 letter of two bytes gives two
// underscores.
std::string PictureLog::safeName(const std::string& name) {
    std::string safe;
    for (char c : name) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
        safe += keep ? c : '_';
    }
    return safe.empty() ? "picture" : safe;
}

std::string PictureLog::take(const std::string& name) {
    if (!on_) return {};
    char number[16];
    // The number is used up even when writing fails. Three digits are a minimum: 1000 follows 999.
    std::snprintf(number, sizeof number, "%03u", ++count_);
    std::string path =
        (std::filesystem::path(folder_) / (number + ("-" + safeName(name)) + ".png")).string();
    return Renderer::writeFramePng(path) ? path : std::string();
}

void PictureLog::checkScene() {
    const Scene* scene = Director::getInstance()->getRunningScene();
    if (scene != scene_) {
        scene_ = scene;
        sceneFrames_ = 0;
    }
    // The count runs on past the settling frame, so equality holds once for a scene until another
    // replaces it.
    if (!scene || ++sceneFrames_ != kSceneSettleFrames) return;
    take("scene-" + sceneName(*scene));
}

} // namespace render
} // namespace engine
