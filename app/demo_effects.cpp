/*
 * Shows one fixed scene under five shadow and water effects. CDemoEffects passes size, time and
 * drawing on to its CEffectsStage and lays a text label over the result. A touch or the timer
 * leads to ShowMode and from there to SetMode, which creates and deletes the engine's offscreen
 * records and sets the light and body flags. Time goes through SetTime, which turns the light and
 * updates the scene. Build must come first, as it supplies the engine and the bodies.
 */
#include "app/demo_effects.h"

#include <cmath>

#include "app/app_factory.h"
#include "engine/core/controller.h"
#include "engine/core/host_services.h"
#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/render_engine_es2.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/texture_dc.h"

using namespace Vantor3D;

namespace
{

// Indexed by ENUM_EFFECT_MODE, so the order must match the enum. A mode added there without a name
// here would leave a null entry.
const char* const kModeName[EFFECT_MODE_COUNT] = {
    "no shadow", "shadow map", "cascaded shadow maps", "planar stencil shadow", "water: reflection and refraction",
};

// The water's surface height: the bodies stand in it, the ground lies under it.
const float kWaterHeight = 0.6f;

// Writes one opaque pixel, four bytes each, row after row: in a picture 64 wide, x 3 and y 2 land
// at byte (2 * 64 + 3) * 4 = 524. There is no range check: callers keep x and y inside the picture
// and the colours within 0 to 255.
void PutPixel(TextureDescription& desc, int x, int y, int r, int g, int b)
{
    uint8_t* p = desc.buffer + (static_cast<size_t>(y) * desc.width + x) * 4;
    p[0] = static_cast<uint8_t>(r);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(b);
    p[3] = 255;
}

// A cube-map sky: blue overhead, hazy towards the horizon, dark earth below. The cube map is
// Y-up, so the third face is the zenith and the sides' first rows are their tops.
CTexture* MakeSky(int size)
{
    TextureDescription face[6];
    for (int f = 0; f < 6; ++f)
    {
        face[f].InitBuffer(size, size, PF_RGBA);
        for (int y = 0; y < size; ++y)
        {
            // Runs from 0 in the first row to 1 in the last, so size must be at least 2. At 0 the
            // sides get 60, 110, 200, the zenith's own colour, which hides the seam; at 1 they
            // reach 200, 210, 235.
            float t = static_cast<float>(y) / static_cast<float>(size - 1);
            for (int x = 0; x < size; ++x)
            {
                if (f == 2)
                {
                    PutPixel(face[f], x, y, 60, 110, 200);
                }
                else if (f == 3)
                {
                    PutPixel(face[f], x, y, 70, 62, 50);
                }
                else
                {
                    PutPixel(face[f], x, y, static_cast<int>(60 + 140 * t), static_cast<int>(110 + 100 * t),
                             static_cast<int>(200 + 35 * t));
                }
            }
        }
    }
    CTexture* sky = CTexture::GenerateCubemap(face[0], face[1], face[2], face[3], face[4], face[5], false);
    // The pixel buffers are released by hand once the cube map has been made from them.
    for (TextureDescription& d : face)
    {
        d.DeInitBuffer();
    }
    return sky;
}

// Paving stones: a two-tone checker with darker joints.
CTexture* MakeGround(int size, int cells)
{
    TextureDescription desc;
    desc.InitBuffer(size, size, PF_RGBA);
    // Size 256 with 4 cells gives cells of 64 pixels, whose first two columns and rows are joints.
    // Pixel 70, 10 lies in cell 1, 0, which is odd, so it gets 200, 192, 176. Cells must lie
    // between 1 and size, or the divisions below would be by zero.
    int cell = size / cells;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            bool joint = x % cell < 2 || y % cell < 2;
            bool odd = ((x / cell) + (y / cell)) % 2 != 0;
            int v = joint ? 120 : (odd ? 200 : 228);
            PutPixel(desc, x, y, v, v - 8, v - 24);
        }
    }
    CTexture* texture = new CTexture();
    texture->GenTexture(desc, true, false);
    desc.DeInitBuffer();
    return texture;
}

// Two crossing sine ripples as a tangent-space normal map that tiles.
CTexture* MakeRipples(int size)
{
    TextureDescription desc;
    desc.InitBuffer(size, size, PF_RGBA);
    // One full wave across the texture. The sines use whole multiples of it, so each pattern meets
    // itself at the edges; a fractional multiple would show a seam.
    const float k = 2.0f * 3.14159265f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            float dx = 0.35f * std::cos(k * 2.0f * x + k * y) + 0.2f * std::cos(k * 5.0f * (x - y));
            float dy = 0.35f * std::cos(k * 3.0f * y) + 0.2f * std::cos(k * 5.0f * (x - y));
            // The normal is (-dx, -dy, 1) brought to unit length, then moved from -1..1 into byte
            // range. A flat spot has length 1 and is stored as 127, 127, 254.
            float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            PutPixel(desc, x, y, static_cast<int>(127.5f + 127.0f * (-dx / len)),
                     static_cast<int>(127.5f + 127.0f * (-dy / len)), static_cast<int>(127.5f + 127.0f / len));
        }
    }
    CTexture* texture = new CTexture();
    texture->GenTexture(desc, true, false);
    desc.DeInitBuffer();
    return texture;
}

// Puts the shape in the shared geometry cache and a new body for it in the scene; callers delete
// neither afterwards. A null shape comes back as a null body, so Build can pass the Create results
// straight in and check them later. The matrix is refreshed after position and angle because it is
// derived from them.
CBodyModel* AddBody(CScene& scene, CGeom* geom, float x, float y, float z, float turn)
{
    if (geom == nullptr)
    {
        return nullptr;
    }
    geom->GenerateAllVBO();
    CCache::m_vCacheGeom.push_back(geom);
    CBodyModel* body = new CBodyModel(geom);
    body->m_pos[0] = x;
    body->m_pos[1] = y;
    body->m_pos[2] = z;
    body->m_angle[2] = turn;
    body->RefreshMatrix();
    scene.AddBodyModel(body);
    return body;
}

} // namespace

const char* GetEffectModeName(int mode)
{
    return mode >= 0 && mode < EFFECT_MODE_COUNT ? kModeName[mode] : "";
}

CEffectsStage::~CEffectsStage()
{
    // The scene is taken down before the textures because it still points at the sky.
    if (m_bBuilt)
    {
        m_scene.DeInit();
    }
    ReleaseTextures();
}

void CEffectsStage::ReleaseTextures()
{
    // The scene has let go of the sky by now (or never took it); the water owns its normal map.
    m_scene.m_pTexSkybox = nullptr;
    delete m_pTexSky;
    m_pTexSky = nullptr;
    delete m_pTexGround;
    m_pTexGround = nullptr;
}

bool CEffectsStage::Build(CRenderEngineES2* engine, int width, int height)
{
    m_pEngine = engine;
    if (m_pEngine == nullptr)
    {
        return false;
    }
    m_scene.Init();
    // Set as soon as the scene is initialised, not at the end, so the destructor also tears down a
    // stage whose Build failed halfway.
    m_bBuilt = true;
    m_pTexSky = MakeSky(64);
    m_pTexGround = MakeGround(256, 4);
    if (m_pTexSky != nullptr)
    {
        // The scene lets go of its sky when it is torn down.
        m_pTexSky->AttachCache();
        m_scene.m_pTexSkybox = m_pTexSky;
    }

    CCamera& camera = m_scene.m_camera;
    camera.m_posEye = Point3(0.0f, -23.0f, 12.0f);
    camera.m_posTarget = Point3(0.0f, 0.5f, 1.5f);
    camera.m_vecUp = Vector3(0.0f, 0.0f, 1.0f);
    // Uses the eye, target and up vector, so it must follow them.
    camera.SetModelviewByLookat();
    OnSize(width, height);

    CLight& light = m_scene.m_light;
    light.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    light.m_colorAmbient = Color4f(0.35f, 0.35f, 0.38f, 1.0f);
    light.m_colorDiffuse = Color4f(0.7f, 0.7f, 0.65f, 1.0f);
    light.SetNearFar(1.0f, 60.0f);
    // Kept so that SetMode can restore the colour on each switch.
    m_colorLight = light.m_colorDiffuse;

    CGeom* ground = CGeom::CreatePlane(40.0f, 40.0f, 8, 8, 0xFFFFFFFF, 0.0f, false, 8.0f, 8.0f);
    if (ground == nullptr || m_pTexSky == nullptr || m_pTexGround == nullptr)
    {
        // The ground is not yet in the cache or the scene, so it is deleted here. The textures are
        // left to the destructor.
        delete ground;
        return false;
    }
    ground->m_material.SetTexture(m_pTexGround);
    // Matt stone: a highlight on the ground would wash out the shadows near the eye.
    ground->m_material.m_fShininess = 0.0f;
    // The ground must be added first: SetMode takes the front of the body list as the one that
    // casts no shadow.
    AddBody(m_scene, ground, 0.0f, 0.0f, 0.0f, 0.0f);
    // Sphere, box and tower have their centres at half their height, 1.6, 1.2 and 2.5, so they
    // rest on the ground and reach through the water. The ball hangs free above it.
    CBodyModel* sphere = AddBody(m_scene, CGeom::CreateSphere(1.6f, 1.6f, 40, 24, 0xFF2060F0), -3.2f, -0.5f, 1.6f, 0.0f);
    CBodyModel* box = AddBody(m_scene, CGeom::CreateBox(2.4f, 2.4f, 2.4f, 0xFFD07030), 2.8f, 0.8f, 1.2f, 0.5f);
    CBodyModel* tower = AddBody(m_scene, CGeom::CreateCylinder(0.9f, 0.6f, 5.0f, 32, 4, 0xFF40B050), 0.3f, 4.5f, 2.5f, 0.0f);
    CBodyModel* ball = AddBody(m_scene, CGeom::CreateSphere(0.7f, 0.7f, 24, 16, 0xFF30D0F0), 0.6f, -3.6f, 2.4f, 0.0f);
    if (sphere == nullptr || box == nullptr || tower == nullptr || ball == nullptr)
    {
        return false;
    }
    sphere->m_pGeom->m_material.m_fShininess = 30.0f;
    ball->m_pGeom->m_material.m_fShininess = 50.0f;

    CEffectWater& water = m_scene.m_water;
    // The plane z - 0.6 = 0, with its normal pointing up.
    water.m_plane = Vector4(0.0f, 0.0f, 1.0f, -kWaterHeight);
    water.m_pTexNormal = MakeRipples(128);
    water.m_color = Color4f(0.35f, 0.6f, 0.7f, 1.0f);
    water.m_fFogDepth = 2.5f;
    water.m_fClipOffset = 0.05f;
    water.m_fWaveDistortion = 40.0f;
    // The plane's texture coordinates are world units: a ripple tile every few units.
    water.m_bump0[2] = water.m_bump0[3] = 0.12f;
    water.m_bump1[2] = water.m_bump1[3] = 0.07f;

    // An impossible mode, so that SetMode does not return early: m_nMode already starts as
    // EFFECT_MODE_PLAIN.
    m_nMode = -1;
    SetMode(EFFECT_MODE_PLAIN);
    SetTime(0.0);
    return true;
}

void CEffectsStage::OnSize(int width, int height)
{
    m_scene.m_camera.SetViewport(0, 0, width, height);
    // The nearest body is some 17 units away: a near plane close to it gives the first
    // cascade the front of the ground instead of empty space.
    m_scene.m_camera.SetNearFar(8.0f, 60.0f);
}

void CEffectsStage::SetMode(int mode)
{
    // Wraps both ways: 5 becomes 0, and -1 becomes (-1 + 5) % 5 = 4. Callers can therefore just
    // add one to step on.
    mode = ((mode % EFFECT_MODE_COUNT) + EFFECT_MODE_COUNT) % EFFECT_MODE_COUNT;
    if (m_pEngine == nullptr || mode == m_nMode)
    {
        m_nMode = mode;
        return;
    }
    m_nMode = mode;
    CLight& light = m_scene.m_light;
    // The cascade tint stays on the light; every mode starts from the light's own colour.
    light.m_colorDiffuse = m_colorLight;
    light.m_bShowCascade = false;
    bool shadowMap = mode == EFFECT_MODE_SHADOW_MAP || mode == EFFECT_MODE_CASCADES;
    bool water = mode == EFFECT_MODE_WATER;
    // An effect's passes run while its record exists: the records of the other modes go.
    if (!shadowMap && m_pEngine->m_fboShadowmap.Exists())
    {
        m_pEngine->DeleteFBO(m_pEngine->m_fboShadowmap);
    }
    // Reflection and refraction are treated as a pair, so testing the first speaks for both.
    if (!water && m_pEngine->m_fboReflection.Exists())
    {
        m_pEngine->DeleteFBO(m_pEngine->m_fboReflection);
        m_pEngine->DeleteFBO(m_pEngine->m_fboRefraction);
    }
    // Both shadow-map modes use the same record, so moving from one to the other keeps it.
    if (shadowMap && !m_pEngine->m_fboShadowmap.Exists())
    {
        m_pEngine->InitFBO_Shadowmap(SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
        m_pEngine->SetShaderShadow(true);
    }
    if (water && !m_pEngine->m_fboReflection.Exists())
    {
        m_pEngine->InitWaterEffect(true, WATER_TEXTURE_SIZE, WATER_TEXTURE_SIZE);
    }
    light.m_bShadow = shadowMap;
    // The crop matrices belong to the previous split, and the number of splits may change here
    // between 1 and 3.
    light.m_vCropProjection.clear();
    m_scene.m_camera.CalculateSplitDistance(mode == EFFECT_MODE_CASCADES ? CASCADE_COUNT : 1, 0.6f);
    light.m_bShowCascade = mode == EFFECT_MODE_CASCADES;
    for (CBodyModel* body : m_scene.m_vBody)
    {
        // The ground takes shadows; everything standing on it casts one.
        bool caster = body != m_scene.m_vBody.front();
        // Casting by flag is for the planar mode; the shadow-map modes are switched by the light's
        // m_bShadow.
        body->m_flag.SetFlag(RF_SHADOW_CAST, caster && mode == EFFECT_MODE_PLANAR);
    }
    // A step of zero brings the scene in line with the new settings without moving time on.
    m_scene.Update(0.0);
}

void CEffectsStage::SetTime(double t)
{
    // The light's angle follows the absolute time, while the scene needs a step. Jumping back
    // moves the light back but gives the scene a step of 0 instead of a negative one. At t = 5 the
    // angle is a quarter turn and the direction about (0, 0.8, 1).
    double dt = t - m_fTime;
    m_fTime = t;
    // The light circles the bodies once every 20 seconds, high enough to light the ground.
    float angle = static_cast<float>(t) * 0.314159265f;
    m_scene.m_light.SetParallelLight(Vector3(0.8f * std::cos(angle), 0.8f * std::sin(angle), 1.0f));
    // Read from the matrix that SetParallelLight has just set, so the order matters. The w of 0
    // marks a direction, not a point.
    m_scene.m_light.m_posLight = Vector4(m_scene.m_light.m_matModelview.getRow(2).getXYZ(), 0.0f);
    m_scene.Update(dt > 0.0 ? dt : 0.0);
}

void CEffectsStage::Render()
{
    if (m_pEngine != nullptr && m_bBuilt)
    {
        m_pEngine->RenderScene(m_scene);
    }
}

CDemoEffects::~CDemoEffects()
{
    delete m_pLabel;
    m_pLabel = nullptr;
}

bool CDemoEffects::Init()
{
    // The cast is unchecked: the engine in m_pRenderEngine must really be a CRenderEngineES2.
    CRenderEngineES2* engine = static_cast<CRenderEngineES2*>(m_pRenderEngine);
    if (!m_stage.Build(engine, m_nCurrWidth, m_nCurrHeight))
    {
        HostLog("effects demo: the scene could not be built");
        return false;
    }
    // Made before ShowMode, which writes the first name into it.
    m_pLabel = new CTextureDC(LABEL_WIDTH, LABEL_HEIGHT);
    m_pLabel->m_font.m_fSize = 30.0f;
    m_pLabel->m_font.m_nMode = SModeText::MODE_CENTER | SModeText::MODE_SHRINK | SModeText::MODE_OUTLINE;
    m_pLabel->m_font.m_color2 = Color4f(0.05f, 0.05f, 0.1f, 1.0f);
    m_pLabel->m_font.m_fShadowX = 2.0f;
    m_pLabel->m_font.m_fShadowY = 2.0f;
    ShowMode(EFFECT_MODE_PLAIN);
    HostLog("--- effects demo ready (%dx%d)", m_nCurrWidth, m_nCurrHeight);
    return true;
}

// Reads the mode back from the stage because SetMode may have wrapped it. The timer restarts here,
// so an effect chosen by touch also gets its full time.
void CDemoEffects::ShowMode(int mode)
{
    m_stage.SetMode(mode);
    m_fModeTime = 0.0;
    if (m_pLabel)
    {
        m_pLabel->SetTextLabel(GetEffectModeName(m_stage.m_nMode));
    }
    HostLog("effects demo: %s", GetEffectModeName(m_stage.m_nMode));
}

void CDemoEffects::Update(double seconds)
{
    CAppEngine::Update(seconds);
    // A pause holds both the scene and the countdown to the next effect.
    if (m_bPause)
    {
        return;
    }
    m_stage.Update(seconds);
    m_fModeTime += seconds;
    // At most one switch per call, and the excess is dropped: a 12 second step still moves on by
    // one effect.
    if (m_fModeTime >= kModeSeconds)
    {
        ShowMode(m_stage.m_nMode + 1);
    }
}

void CDemoEffects::Render() const
{
    if (!m_pRenderEngine)
    {
        return;
    }
    // Render is const in the app, but the stage's Render is not, hence the cast.
    const_cast<CEffectsStage&>(m_stage).Render();
    if (m_pLabel)
    {
        float w = static_cast<float>(m_nCurrWidth);
        float h = static_cast<float>(m_nCurrHeight);
        // Centred near the top, never wider than the screen.
        float scale = w < LABEL_WIDTH + 16 ? (w - 16.0f) / LABEL_WIDTH : 1.0f;
        // On a screen 400 wide the scale is 384 / 512 = 0.75 and x is 8; at 800 the scale is 1 and
        // x is 144.
        float x = 0.5f * (w - LABEL_WIDTH * scale);
        // Top is 0 and bottom is h, so y grows downwards from the top left corner.
        m_pRenderEngine->Pre2D(Matrix4::orthographic(0.0f, w, h, 0.0f, -1.0f, 1.0f));
        m_pRenderEngine->DrawImage(m_pLabel,
                                   Matrix4::translation(Vector3(x, 0.03f * h, 0.0f)) *
                                       Matrix4::scale(Vector3(scale, scale, 1.0f)),
                                   Color4f(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
        m_pRenderEngine->EndGLSL();
    }
    m_pRenderEngine->Render2D();
}

void CDemoEffects::OnSize(int width, int height)
{
    CAppEngine::OnSize(width, height);
    m_stage.OnSize(width, height);
}

void CDemoEffects::OnTouchDown(float x, float y, int tapCount)
{
    ShowMode(m_stage.m_nMode + 1);
    CAppEngine::OnTouchDown(x, y, tapCount);
}

IAppEngine* CreateDemoEffects(void* param)
{
    (void)param;
    // The lambda captures nothing, which lets it convert to the plain function pointer StartDemo
    // takes.
    return StartDemo([]() -> CAppEngine* { return new CDemoEffects(); });
}
