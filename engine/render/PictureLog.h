// A folder of numbered pictures of a run: one of every scene the director
// shows, once it has run for half a second (its first frames often wait for
// an answer or a load), and one whenever the host asks for one by name.
// Nothing is drawn while no folder is set.
#pragma once

#include <string>

namespace engine {

class Scene;

namespace render {

class PictureLog {
public:
    static constexpr unsigned kSceneSettleFrames = 30;

    // Pictures go into this folder from now on (made when missing); an
    // empty name stops them. False when the folder cannot be made.
    static bool setFolder(const std::string& folder);
    static const std::string& folder() { return folder_; }
    static bool isOn() { return on_; }

    // Writes the current frame as "<number>-<name>.png" and gives the path;
    // empty when no folder is set or nothing could be written. The name
    // keeps only letters, digits, '-' and '_', so it stays a file name
    // inside the folder.
    static std::string take(const std::string& name);
    // After each frame: a scene that has run for kSceneSettleFrames frames
    // is taken, once.
    static void frameDrawn() {
        if (on_) checkScene();
    }

    static std::string safeName(const std::string& name);

private:
    static void checkScene();

    static inline bool on_ = false;
    static inline std::string folder_;
    static inline unsigned count_ = 0;
    static inline const Scene* scene_ = nullptr;
    static inline unsigned sceneFrames_ = 0;
};

} // namespace render
} // namespace engine
