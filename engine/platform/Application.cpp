// The application object's loop: start and launch once, then frames and the
// background and foreground calls as the host reports them.
#include "engine/platform/Application.h"

#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/PictureLog.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() { current = this; }

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

bool Application::run() {
    if (running_) return true;
    if (!start() || !launch()) return false;
    running_ = true;
    return true;
}

void Application::frame() {
    frame(static_cast<float>(Director::getInstance()->getAnimationInterval()));
}

void Application::enterBackground() {
    toBackground();
    UserDefault::commitPending();
}

void Application::frame(float dt) {
    if (!running_) return;
    Director::getInstance()->mainLoop(dt);
    render::PictureLog::frameDrawn();
}

} // namespace engine
