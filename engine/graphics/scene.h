#pragma once
// What the render engine draws each frame: one light, the bodies in drawing order, the main and
// helper cameras, an optional sky-box cube map, the ground plane of planar shadows and the
// water effect. The scene owns its bodies and holds one cache reference on its sky box.

#include <cstdint>
#include <vector>

#include "engine/graphics/camera.h"
#include "engine/graphics/effect_water.h"
#include "engine/graphics/light.h"

namespace Vantor3D
{

class CBodyModel;
class CTexture;

class CScene
{
public:
    CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;
    virtual ~CScene();

    // The default light and cameras; the dice world calls it and then sets what it needs.
    virtual void Init();
    // Deletes every body, frees the sky box and purges unreferenced cached resources.
    virtual void DeInit();
    // Cameras, light (and its cascades while shadows are on), bodies, water.
    virtual void Update(double dt);
    // Debug lines of the scene; the base scene draws none.
    virtual void DrawDebug() const {}

    // Appends body unless it is null or already listed.
    bool AddBodyModel(CBodyModel* body);
    // Unlists body (true when it was listed); with deleteIt the body is also destroyed and the
    // pointer set to null, listed or not.
    bool DelBodyModel(CBodyModel*& body, bool deleteIt);
    // A new body for the cached POD model at path, appended; null when the model does not load.
    CBodyModel* LoadModel(const char* path);
    // Listed bodies whose flags share a bit with mask.
    int GetNumBody(uint32_t mask) const;
    // The sky box from the texture cache; true when it is a cube map.
    bool LoadCubemapSkybox(const char* path);
    void FreeCubemapSkybox();

    CLight m_light;
    std::vector<CBodyModel*> m_vBody;
    CCamera m_camera;
    CCamera m_cameraHelper;
    bool m_bClearColor = true;
    CTexture* m_pTexSkybox = nullptr;
    Vector4 m_planeShadow;
    CEffectWater m_water;
};

} // namespace Vantor3D
