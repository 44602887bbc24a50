// The application object the engine runs: the game subclasses it. The host
// drives it: run() once the view exists, then a frame at a time, and the
// background and foreground calls as the platform reports them.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one live application, or null.
    static Application* getInstance();

    virtual bool start() { return true; }
    virtual bool launch() = 0;
    virtual void toBackground() {}
    virtual void toForeground() {}

    // Starts the loop: start() then launch(); false when either fails.
    bool run();
    bool isRunning() const { return running_; }
    // One frame of the engine loop at the view's animation interval, or dt.
    void frame();
    void frame(float dt);
    // Then commits the store's pending values: the platform may end a
    // process in the background without a word.
    void enterBackground();
    void enterForeground() { toForeground(); }

private:
    bool running_ = false;
};

} // namespace engine
