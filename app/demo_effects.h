#pragma once
// The effects demo (--demo effects): a ground, a few lit bodies and a light that circles them,
// shown in turn with no shadow, one shadow map, tinted cascades, planar stencil shadows and
// water with reflection and refraction. CEffectsStage is the scene and the switching, apart
// from the app so that tests and benchmarks draw exactly the frames a person sees.

#include "engine/core/app_engine.h"
#include "engine/graphics/scene.h"

class IAppEngine;

namespace Vantor3D
{
class CRenderEngineES2;
class CTexture;
class CTextureDC;
} // namespace Vantor3D

enum ENUM_EFFECT_MODE
{
    EFFECT_MODE_PLAIN = 0,
    EFFECT_MODE_SHADOW_MAP,
    EFFECT_MODE_CASCADES,
    EFFECT_MODE_PLANAR,
    EFFECT_MODE_WATER,
    EFFECT_MODE_COUNT,
};

// The name shown on screen ("no shadow", "shadow map", ...); "" for an unknown mode.
const char* GetEffectModeName(int mode);

class CEffectsStage
{
public:
    enum
    {
        SHADOW_MAP_SIZE = 1024,
        WATER_TEXTURE_SIZE = 512,
        CASCADE_COUNT = 3,
    };

    CEffectsStage() = default;
    CEffectsStage(const CEffectsStage&) = delete;
    CEffectsStage& operator=(const CEffectsStage&) = delete;
    ~CEffectsStage();

    // Builds the scene for a width x height viewport, drawn by engine (borrowed); false when
    // a piece cannot be made. The stage starts in EFFECT_MODE_PLAIN at time 0.
    bool Build(Vantor3D::CRenderEngineES2* engine, int width, int height);
    // Switches the engine's effect records and the scene's flags over to mode (wrapped into range).
    void SetMode(int mode);
    // The light's place and the water's waves t seconds into the demo.
    void SetTime(double t);
    void Update(double dt) { SetTime(m_fTime + dt); }
    void Render();
    void OnSize(int width, int height);

    int m_nMode = EFFECT_MODE_PLAIN;
    double m_fTime = 0.0;
    Vantor3D::CScene m_scene;

private:
    void ReleaseTextures();

    Vantor3D::CRenderEngineES2* m_pEngine = nullptr;
    Vantor3D::CTexture* m_pTexSky = nullptr;
    Vantor3D::CTexture* m_pTexGround = nullptr;
    Vantor3D::Color4f m_colorLight;
    bool m_bBuilt = false;
};

// The demo as an app: the stage, the effect's name at the top, a click or tap for the next
// effect, and the next one by itself every few seconds.
class CDemoEffects : public Vantor3D::CAppEngine
{
public:
    enum
    {
        LABEL_WIDTH = 512,
        LABEL_HEIGHT = 64,
    };
    // Seconds each effect stays on screen before the next one comes by itself.
    static constexpr double kModeSeconds = 5.0;

    ~CDemoEffects() override;
    bool Init() override;
    void Update(double seconds) override;
    void Render() const override;
    void OnSize(int width, int height) override;
    void OnTouchDown(float x, float y, int tapCount) override;

    void ShowMode(int mode);

    CEffectsStage m_stage;
    Vantor3D::CTextureDC* m_pLabel = nullptr;
    double m_fModeTime = 0.0;
};

// The demo made the way the host makes the game: host services, render engine, controller.
IAppEngine* CreateDemoEffects(void* param);
