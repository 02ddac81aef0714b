// SDL mouse, finger and key events become host touches and key releases.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/input.h"
#include "platform/host/node.h"

namespace
{

// Turns hand-made SDL events into host touches and keys and checks what a layer hears. The fixture
// puts a recording layer into a scene that the Director runs on a 200 x 400 view, and each test
// feeds events to its own Host::Input. The input object is never given the layer; the two meet
// through the running scene. Each touch is copied into a record, and the order of phases and ids
// is then compared as a short string. SDL's modifier state is global, so it is cleared before and
// after each test.
struct SSeen
{
    // One letter for the callback: b began, m moved, e ended, c cancelled.
    char phase;
    int id;
    float x;
    float y;
    // The point the touch had before this event, in the same view coordinates as x and y.
    float px;
    float py;
};

// Keeps values and not Touch pointers, so what happens to a touch after the callback cannot alter
// what was recorded.
class CRecordingLayer : public Host::Layer
{
public:
    void OnTouchesBegan(const Host::TouchList& t) override
    {
        Record('b', t);
    }
    void OnTouchesMoved(const Host::TouchList& t) override
    {
        Record('m', t);
    }
    void OnTouchesEnded(const Host::TouchList& t) override
    {
        Record('e', t);
    }
    void OnTouchesCancelled(const Host::TouchList& t) override
    {
        Record('c', t);
    }
    void OnKeyReleased(int code) override
    {
        m_vKeys.push_back(code);
    }
    // Flattens the list: a call with two touches gives two records with the same phase, in list
    // order.
    void Record(char phase, const Host::TouchList& touches)
    {
        for (const Host::Touch* t : touches)
        {
            m_vSeen.push_back({phase, t->GetId(), t->GetLocationInView().x, t->GetLocationInView().y,
                               t->GetPreviousLocationInView().x, t->GetPreviousLocationInView().y});
        }
    }
    std::vector<SSeen> m_vSeen;
    std::vector<int> m_vKeys;
};

// The event is zeroed first because the host may read fields that are not set here. The last
// argument names the mouse; passing SDL_TOUCH_MOUSEID marks a click that SDL made out of a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse, which comes in
// window coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float nx, float ny)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}

SDL_Event KeyUp(SDL_Keycode key)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Host::Director* director = Host::Director::GetInstance();
        // Width and height differ, so a finger scaled by the wrong side gives a wrong number. Both
        // scales are 1, so mouse points can be compared unchanged.
        director->SetOpenGLView(new Host::GLView(Host::Size{200.0f, 400.0f}, 1.0f, 1.0f));
        Host::Scene* scene = Host::Scene::Create();
        m_pLayer = new CRecordingLayer();
        m_pLayer->SetTouchEnabled(true);
        m_pLayer->SetKeypadEnabled(true);
        scene->AddChild(m_pLayer);
        director->RunWithScene(scene);
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override
    {
        // The ctrl test ends with the right ctrl key set; left in place, it would turn the next
        // test's left click into a ctrl-click.
        SDL_SetModState(KMOD_NONE);
        // Ends the scene that holds the layer, so m_pLayer must not be used after this.
        Host::Director::GetInstance()->End();
    }

    // Joins phase and id in order of arrival, so a press, move and release of finger 0 read
    // "b0m0e0".
    std::string Phases() const
    {
        std::string s;
        for (const SSeen& seen : m_pLayer->m_vSeen)
        {
            s += seen.phase;
            s += std::to_string(seen.id);
        }
        return s;
    }

    Host::Input m_input;
    CRecordingLayer* m_pLayer = nullptr;
};

TEST_F(InputTest, LeftButtonIsTheFirstFingerWithItsPreviousPoint)
{
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    m_input.HandleEvent(Motion(15, 25));
    m_input.HandleEvent(Motion(15, 25));
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26));
    // A motion with no button held is not a finger.
    m_input.HandleEvent(Motion(50, 50));
    // Five events give three touches: the repeated motion to the same point and the motion after
    // the release add nothing.
    EXPECT_EQ(Phases(), "b0m0e0");
    const std::vector<SSeen>& s = m_pLayer->m_vSeen;
    EXPECT_FLOAT_EQ(s[0].x, 10.0f);
    EXPECT_FLOAT_EQ(s[1].x, 15.0f);
    EXPECT_FLOAT_EQ(s[1].px, 10.0f);
    EXPECT_FLOAT_EQ(s[1].py, 20.0f);
    EXPECT_FLOAT_EQ(s[2].x, 16.0f);
    // The repeated motion did not disturb the previous point: it is still 15 from the one real
    // move.
    EXPECT_FLOAT_EQ(s[2].px, 15.0f);
    EXPECT_EQ(m_input.GetNumDown(), 0);
}

TEST_F(InputTest, RightButtonIsASecondFingerThatFollowsTheMouse)
{
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100));
    EXPECT_EQ(m_input.GetNumDown(), 2);
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
    m_input.HandleEvent(Motion(120, 90));
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 120, 90));
    // Lifting the left button ends finger 0 alone; the motion that follows then moves finger 1.
    EXPECT_EQ(Phases(), "b0b1e0m1e1");
    // Record 3 is the move of finger 1, and its previous point is where the right button was
    // pressed.
    EXPECT_FLOAT_EQ(m_pLayer->m_vSeen[3].px, 100.0f);
}

TEST_F(InputTest, CtrlClickParksASecondFingerUntilTheNextCtrlClick)
{
    // SDL's button events carry no modifier keys, so ctrl has to be set in SDL's own keyboard
    // state.
    SDL_SetModState(KMOD_LCTRL);
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60));
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 60));
    SDL_SetModState(KMOD_NONE);
    // The release lifted nothing: the ctrl-click's finger stays down without a button held.
    EXPECT_EQ(m_input.GetNumDown(), 1);
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    m_input.HandleEvent(Motion(20, 10));
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 10));
    SDL_SetModState(KMOD_RCTRL);
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0));
    // Trace: the ctrl-press begins finger 1, the plain press, drag and release are finger 0 alone,
    // and the second ctrl-press ends finger 1 without beginning another.
    EXPECT_EQ(Phases(), "b1b0m0e0e1");
    // The parked finger stayed where it was pressed and ends there.
    EXPECT_FLOAT_EQ(m_pLayer->m_vSeen[4].px, 50.0f);
    EXPECT_FLOAT_EQ(m_pLayer->m_vSeen[4].py, 60.0f);
    EXPECT_EQ(m_input.GetNumDown(), 0);
}

TEST_F(InputTest, FingersAreScaledToTheViewAndMouseCopiesOfThemIgnored)
{
    m_input.HandleEvent(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f));
    // False tells the caller that the event was not used. Were it taken, one tap on a touch screen
    // would press two fingers.
    EXPECT_FALSE(m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100, SDL_TOUCH_MOUSEID)));
    m_input.HandleEvent(Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f));
    m_input.HandleEvent(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
    const int id = Host::Input::ID_FINGER_BASE + 3;
    EXPECT_EQ(Phases(), "b" + std::to_string(id) + "m" + std::to_string(id) + "e" + std::to_string(id));
    // 0.5 of the width 200 is 100, and 0.25 of the height 400 is also 100; the move to 0.5 gives y
    // 200.
    EXPECT_FLOAT_EQ(m_pLayer->m_vSeen[0].x, 100.0f);
    EXPECT_FLOAT_EQ(m_pLayer->m_vSeen[0].y, 100.0f);
    EXPECT_FLOAT_EQ(m_pLayer->m_vSeen[1].y, 200.0f);
    EXPECT_FLOAT_EQ(m_pLayer->m_vSeen[1].py, 100.0f);
}

TEST_F(InputTest, EscapeAndBackspaceAreTheBackKey)
{
    m_input.HandleEvent(KeyUp(SDLK_ESCAPE));
    m_input.HandleEvent(KeyUp(SDLK_BACKSPACE));
    EXPECT_FALSE(m_input.HandleEvent(KeyUp(SDLK_a)));
    // Both keys arrive as code 6, the host's back key, while the letter is left unhandled and adds
    // nothing.
    EXPECT_EQ(m_pLayer->m_vKeys, std::vector<int>({6, 6}));
}

TEST_F(InputTest, CancelEndsEveryFingerAsCancelled)
{
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    m_input.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    m_input.CancelAll();
    EXPECT_EQ(m_input.GetNumDown(), 0);
    // Looks at the last record alone; the finger count above covers both fingers.
    EXPECT_EQ(m_pLayer->m_vSeen.back().phase, 'c');
    // The released button after a cancel is no finger any more.
    const size_t before = m_pLayer->m_vSeen.size();
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
    // The button is still held in the user's hand when the cancel comes, so its release must not
    // end the touch a second time.
    EXPECT_EQ(m_pLayer->m_vSeen.size(), before);
}

TEST_F(InputTest, LayersWithTouchesOffHearNothing)
{
    m_pLayer->SetTouchEnabled(false);
    m_pLayer->SetKeypadEnabled(false);
    m_input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    m_input.HandleEvent(KeyUp(SDLK_ESCAPE));
    // The events are still given to the input object; it is the layer's two switches that keep
    // them from its callbacks.
    EXPECT_TRUE(m_pLayer->m_vSeen.empty());
    EXPECT_TRUE(m_pLayer->m_vKeys.empty());
}

} // namespace
