#pragma once
// The dice table: at once the physics world and the scene the app draws. It builds the table,
// the bowl, the ground and four dice, holds the dice while a finger drags them, throws them
// with the finger's velocity and a random spin, knocks with sound when they hit something,
// tells when every die sleeps, reads the upper faces and turns them into the throw's result.
// Meanwhile the camera glides slowly around the bowl.
//
// How the app connects it (three plain seams, all optional; without them the world runs on its
// own, as the tests and the --simulate command run it):
//   - m_pStatistics: the app points it at the six statistics counters of its save record
//     (counter 1 first): `g_pWorldDice->m_pStatistics = m_dataApp.m_count;`.
//     GetDiceResult adds to counters 2 to 5 there.
//   - m_pScreen: the dice screen implements IDiceScreenWidgets and the app sets the pointer
//     when it creates the screen (and clears it before deleting the screen); ActiveNumDice and
//     PrepareDice then switch its buttons.
//   - The result sound is played through the app's CAppEngine::ClickSound (g_pApp), the knocks
//     through EffectSound while CMaudio's effects volume is above 0.

#include <cstdint>
#include <string>

#include "engine/graphics/camera.h"
#include "engine/graphics/render_flag.h"
#include "engine/graphics/scene.h"
#include "engine/physics/physics_bullet.h"

namespace Vantor3D
{
class CBodyModel;
class CGeom;
class CModelPOD;
class CTexture;
} // namespace Vantor3D

// Four-character ids as the data files write them, first character in the lowest byte.
constexpr uint32_t DiceId(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// The dice screen's widgets the world switches: "_add", "_del", "p_FB" enabled or not, "t_pt"
// shown or not.
class IDiceScreenWidgets
{
public:
    virtual ~IDiceScreenWidgets() = default;
    virtual void ShowDiceWidget(uint32_t id, bool show) = 0;
    virtual void EnableDiceWidget(uint32_t id, bool enable) = 0;
};

// The world's random draws. By default the process's lrand48 sequence, as the game uses it
// everywhere; Seed gives a world a private sequence of the same generator (nrand48 on its own
// state: Seed(s) repeats what srand48(s) followed by lrand48 would give), so that a world on a
// thread of its own repeats itself whatever the other threads draw.
class CDiceRandom
{
public:
    long Next();
    void Seed(long seed);
    // Back to the process's shared sequence.
    void Share() { m_bOwn = false; }

    bool m_bOwn = false;
    unsigned short m_state[3] = {0x330E, 0, 0};
};

// r = (a random non-negative integer) mod range + base; a second draw decides the sign (odd:
// -r). The one-argument form draws from the process's lrand48.
int RandomAngular(int base, int range);
int RandomAngular(int base, int range, CDiceRandom& random);

// What four (or fewer) faces make, by the Taiwanese four-dice rule.
struct SDiceScore
{
    enum ENUM_KIND
    {
        KIND_SUM = 0,          // one to three dice: the plain sum
        KIND_POINTS,           // four dice, one pair: the two singles (text: the score)
        KIND_BG3,              // one pair with a 1 and a 2: "BG3"
        KIND_TWO_PAIRS,        // two pairs: twice the higher pair (text: the score)
        KIND_EIGHTEEN,         // two pairs of which sixes: "拾捌"
        KIND_ALL_SAME,         // four of a kind: "一色"
        KIND_NONE_DIFFERENT,   // all four different: "嘸", sound "none"
        KIND_NONE_TRIPLE,      // three of a kind: "嘸", sound "comm"
        KIND_NONE_COCKED,      // four dice and at least one shows no face: "嘸", sound "none"
    };

    int m_nScore = 0;
    std::string m_strText;
    uint32_t m_idSound = DiceId("comm");
    ENUM_KIND m_kind = KIND_SUM;
    // Dice that show no face (face 0).
    int m_numCocked = 0;
    // The save record's counter (3 to 5) this result adds to besides counter 2; 0 for none.
    int m_nCounter = 0;
};

class CWorldDice : public Vantor3D::CPhysicsBullet, public Vantor3D::CScene
{
public:
    enum
    {
        MAX_DICE = 4,
        // 0 ready (held or lined up, no simulation), 1 rolling, 2 at rest.
        STATE_READY = 0,
        STATE_ROLLING = 1,
        STATE_REST = 2,
    };

    CWorldDice();
    ~CWorldDice() override;

    // Builds everything; once, after construction.
    void Init() override;
    void DeInit() override;
    void Update(double dt) override;
    void DrawDebug() const override;

    // The rigid world with contact pools sized for a handful of dice instead of Bullet's 4096.
    void InitPhysics(bool softBody) override;
    void RestartPhysics() override { CPhysicsBullet::RestartPhysics(); }
    void CollisionContact(btCollisionObject* a, btCollisionObject* b, const btManifoldPoint& point) override;
    void SimulateTick(float timeStep) override;

    // 1..4 dice on the table: the others leave the world and the scene (kept, not deleted).
    void ActiveNumDice(int n);
    void PrepareDice();
    // The held dice in a ring around p (at most 3.5 from the middle), turned by the gesture.
    void SetDicePos(Vantor3D::Vector3 p);
    // Into the world with velocity v (at most 36) and a random spin.
    void ThrowDice(Vantor3D::Vector3 v);
    // True, and the state at rest, when every active die sleeps.
    bool CheckOverDice();
    // The face up from the world-up components of a die's X, Y and Z axes; 0 when it leans.
    static int GetDicePoint(float x, float y, float z);
    // Faces into faces (byte i: die i + 1), the text, the counters, the result sound; the score.
    int GetDiceResult(Vantor3D::CFlag& faces, std::string& text);
    // The result rule alone, for count faces (0 = no face) read in die order.
    static SDiceScore ScoreDice(const int* faces, int count);
    void AutoPanCamera(bool home);
    void ResetCamera();
    void UpdateGraphicsFromPhysics();
    void UpdatePhysicsFromGraphics();

    // The face die i (0..3) shows now, from its centre-of-mass transform.
    int ReadDie(int i) const;
    // Whether die i's centre lies inside the bowl's wall and below its rim.
    bool IsDieInBowl(int i) const;

    btRigidBody* m_pBodyBowl = nullptr;
    btRigidBody* m_pBodyGround = nullptr;
    btRigidBody* m_pBodyTable = nullptr;
    btRigidBody* m_pBodyDice[MAX_DICE] = {};
    Vantor3D::CBodyModel* m_pModelDice[MAX_DICE] = {};
    Vantor3D::CBodyModel* m_pModelBowl = nullptr;
    Vantor3D::CModelPOD* m_pPodBowlPhysics = nullptr;
    Vantor3D::CModelPOD* m_pPodDice = nullptr;
    Vantor3D::CGeom* m_pGeomBox = nullptr;
    // Loaded when first asked for (the first at Init); null when the file is missing.
    Vantor3D::CTexture* GetDiceTexture(int i);
    Vantor3D::CTexture* m_pTexDice[2] = {};
    bool m_bTexDiceMissing[2] = {};
    Vantor3D::CTexture* m_pTexDiceCurr = nullptr;
    Vantor3D::CCamera m_cameraHome;
    int m_stateDice = STATE_READY;
    Vantor3D::Vector3 m_dirRef{1.0f, 0.0f, 0.0f};
    float m_fTurnTotal = 0.0f;
    float m_fTurnPending = 0.0f;
    int m_numDiceActive = MAX_DICE;

    // Seams the app fills in (see the top of this file).
    int32_t* m_pStatistics = nullptr;
    IDiceScreenWidgets* m_pScreen = nullptr;
    // Dice that showed no face in the last GetDiceResult (the dice screen asks the player to
    // throw again when it is above 0).
    int m_numDiceCocked = 0;
    CDiceRandom m_random;
    // The last knock played: its sound id and the volume the rule gave it (the host has no
    // per-effect volume, so this is where the volume can be seen).
    uint32_t m_idLastKnock = 0;
    float m_fLastKnockVolume = 0.0f;
    // ThrowDice prints each throw's velocity to standard output; long batch runs turn it off.
    bool m_bPrintThrows = true;

    // The bowl's inner radius and rim height, from its physics mesh (0 without one).
    float m_fBowlRadius = 0.0f;
    float m_fBowlRim = 0.0f;

    static constexpr float SPEED_LIMIT = 36.0f;
    static constexpr float HELD_RADIUS = 3.5f;
    static constexpr float RING_RADIUS = 1.1f;

private:
    // Gives back the extra cache references the world holds.
    void ReleaseHeld();
    // The first sound of the ring prefix + '0'..'0'+count-1 (from a random start) that is not
    // playing; 0 when every one is.
    uint32_t ChooseSound(char a, char b, int count);
    void PlayKnock(uint32_t id, float volume);
};

extern CWorldDice* g_pWorldDice;
