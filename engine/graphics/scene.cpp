/*
 * Keeps the scene's bodies, cameras, light and sky box, and moves them on by one time step per
 * frame. Bodies enter the list through AddBodyModel or LoadModel and are deleted by DelBodyModel
 * or DeInit. The sky box is shared through the texture cache, so it is attached and detached
 * instead of deleted. DeInit can be called more than once, as it leaves an empty list and a null
 * sky box.
 */
#include "engine/graphics/scene.h"

#include <algorithm>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/texture.h"

namespace Vantor3D
{

CScene::CScene() : m_planeShadow(0.0f, 0.0f, 1.0f, 0.0f)
{
}

CScene::~CScene()
{
    // Inside a destructor the virtual call reaches CScene's own DeInit, not an override.
    DeInit();
}

void CScene::Init()
{
    m_light.m_posEye = Point3(2.0f, 2.0f, 10.0f);
    m_light.m_posTarget = Point3(2.0f, 2.0f, 0.0f);
    m_light.m_vecUp = Vector3(0.0f, 1.0f, 0.0f);
    m_light.SetParallelLight(Vector3(-1.0f, 0.0f, 0.0f));
    m_light.SetNearFar(3.0f, 300.0f);
    m_light.m_colorAmbient = Color4f(0.4f, 0.4f, 0.4f, 1.0f);
    m_light.m_colorDiffuse = Color4f(0.6f, 0.6f, 0.6f, 1.0f);

    m_camera.SetNearFar(3.0f, 300.0f);
    m_camera.m_posEye = Point3(20.0f, 6.0f, 10.0f);
    m_camera.m_posTarget = Point3(0.0f, 0.0f, 6.0f);
    m_camera.SetModelviewByLookat();

    m_cameraHelper.SetNearFar(1.0f, 30.0f);
    m_cameraHelper.m_posEye = Point3(0.0f, 0.0f, 3.0f);
    m_cameraHelper.m_posTarget = Point3(6.0f, 0.0f, 3.0f);
    m_cameraHelper.SetModelviewByLookat();

    m_cameraHelper.CalculateSplitDistance(3, 0.9f);
    m_camera.CalculateSplitDistance(4, 0.9f);

    // The light's near and far change before the first split, which uses the helper camera's 3
    // slices. Once shadows are on, Update splits by the main camera instead.
    m_light.SetNearFar(1.0f, 30.0f);
    m_light.SplitCascadedShadowmap(m_cameraHelper);
}

void CScene::Update(double dt)
{
    m_camera.Update(dt);
    m_cameraHelper.Update(dt);
    m_light.Update(dt);
    // Cascades follow the camera and the light, so both are updated first.
    if (m_light.m_bShadow)
    {
        m_light.SplitCascadedShadowmap(m_camera);
    }
    for (CBodyModel* body : m_vBody)
    {
        body->Update(dt);
    }
    m_water.Update(dt);
}

void CScene::DeInit()
{
    for (CBodyModel* body : m_vBody)
    {
        delete body;
    }
    m_vBody.clear();
    FreeCubemapSkybox();
    CCache::DeleteAllCache(true);
}

bool CScene::AddBodyModel(CBodyModel* body)
{
    // A body listed twice would be updated twice per step and deleted twice in DeInit.
    if (body == nullptr || std::find(m_vBody.begin(), m_vBody.end(), body) != m_vBody.end())
    {
        return false;
    }
    m_vBody.push_back(body);
    return true;
}

bool CScene::DelBodyModel(CBodyModel*& body, bool deleteIt)
{
    bool listed = false;
    auto it = std::find(m_vBody.begin(), m_vBody.end(), body);
    if (body != nullptr && it != m_vBody.end())
    {
        m_vBody.erase(it);
        listed = true;
    }
    if (deleteIt)
    {
        delete body;
        body = nullptr;
    }
    return listed;
}

CBodyModel* CScene::LoadModel(const char* path)
{
    CModelPOD* model = CCache::LoadModel_pod(path);
    if (model == nullptr)
    {
        return nullptr;
    }
    CBodyModel* body = new CBodyModel(model);
    m_vBody.push_back(body);
    return body;
}

int CScene::GetNumBody(uint32_t mask) const
{
    int count = 0;
    for (const CBodyModel* body : m_vBody)
    {
        if (body != nullptr && (static_cast<uint32_t>(body->m_flag) & mask) != 0)
        {
            ++count;
        }
    }
    return count;
}

bool CScene::LoadCubemapSkybox(const char* path)
{
    CTexture* texture = CCache::LoadTexture(path, true, false);
    // Loading the current sky box again changes no reference count. A failed load gives null here
    // and still frees the old one.
    if (texture != m_pTexSkybox)
    {
        // Attached first, so that the purge in FreeCubemapSkybox cannot delete the new one.
        if (texture != nullptr)
        {
            texture->AttachCache();
        }
        FreeCubemapSkybox();
        m_pTexSkybox = texture;
    }
    // A texture that is no cube map stays attached as the sky box, though the result is false.
    return m_pTexSkybox != nullptr && m_pTexSkybox->m_bCubemap;
}

void CScene::FreeCubemapSkybox()
{
    if (m_pTexSkybox == nullptr)
    {
        return;
    }
    m_pTexSkybox->DetachCache();
    m_pTexSkybox = nullptr;
    // The purge covers the whole texture cache, not just the former sky box.
    CCache::DeleteCache(CCache::m_vCacheTexture, true);
}

} // namespace Vantor3D
