// The title screen: the first screen of the game. It asks the host for the
// sound choice, loads the stored account, shows its panels and sends the
// account requests that lead into the map.
#pragma once

#include "engine/base/Ref.h"
#include "engine/nodes/Layer.h"

#include <string>

namespace engine {
class Sprite;
}
class subLayer;

class TestController : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(TestController)
    TestController();
    ~TestController() override;

    static constexpr int kTagPanel = 10000;
    static constexpr int kTagDimmer = 10020;
    static constexpr int kTagChooser = 155;
    static constexpr int kTagPopupEnter = 1000;
    static constexpr int kTagPopupUserCentre = 1001;

    // The live title screen, or null while none exists.
    static TestController* instance;
    // The title popup built last.
    static engine::Sprite* tanchu0;
    // The user centre was opened from the title popup; a close tap and the
    // map's first frame clear it.
    static bool isUerCentre;

    void onEnter() override;

    // The host's sound choice: 1 turns music and effects off, anything else on.
    void addMusic(int choice);
    // Title picture, stored account, sound preload, main menu.
    void addUserCenter();
    // A name handed over by the platform login, registered unchanged by the
    // next enter game; it gets the platform-login password.
    void setLogin(const char* name);
    // Shows the panel of that kind in place of the open one's reference.
    void addSubLayer(int kind);
    // Every tap in a panel over this screen, by the panel's kind and the tag.
    void CallBack(engine::Ref* item);
    // The title popup after a failed login: enter game again, or user centre.
    virtual void addYongHuZongXin();
    // A button of the title popup.
    virtual void touchDownAction(engine::Ref* item);
    // The head chooser made its choice: the open form shows it.
    void reHead();

    // The name registered when none was typed or handed over: a decimal
    // number from 1 to 999999 drawn from the game's random source (1000000
    // on the rare draws the single-precision arithmetic rounds up).
    static std::string randomName();

    const char* typeName() const override { return "TestController"; }

    // The panel over this screen; replaced by each addSubLayer, null after
    // a form was submitted or closed.
    engine::RefPtr<subLayer> sub;

private:
    // Takes the open panel off the screen at once, without its animation.
    void removePanel();
    // removePanel, then the next kind.
    void switchTo(int kind);
    // Ends the open panel with its animation; it no longer takes touches.
    void closeWithAnimation();
    void quit();
    void moreGames();
    void enterGame();
    void openLoginForm();
    void openRegistrationForm();
    void backToUserCentre();
    void guestStart();

    void loginSubmit();
    void registrationSubmit();
    void toggleSoundEffect();
    void openHeadChooser();
    // A failed form check: a notice over the form, which stays open.
    void refuse(int message);
    // A login (142) or guest start (143) through its loading layer.
    void startAccountLoad(int kind);
    // The registration "/register/" (146) as a blocking request.
    void sendRegistration();

    // The name enter game drew last. An attempt that failed may have
    // registered it, so the next enter game draws another.
    std::string drawnName_;
};
