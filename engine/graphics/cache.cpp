/*
 * Shares loaded textures and models by name. GetCacheKey makes the key, FindInCache looks for it,
 * and only a miss loads the file and adds the object to its list. The load methods here add no
 * reference themselves: holders call AttachCache and DetachCache, which only count, and deletion
 * waits for DeleteCache.
 */
#include "engine/graphics/cache.h"

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/io/stream.h"

namespace Vantor3D
{

std::vector<CCache*> CCache::m_vCacheTexture;
std::vector<CCache*> CCache::m_vCachePOD;
std::vector<CCache*> CCache::m_vCacheGeom;

CCache* CCache::AttachCache()
{
    ++m_nRef;
    return this;
}

void CCache::AssignCache(CCache*& holder)
{
    // Assigning the object already held leaves its count unchanged, since a count that falls to 0
    // in between deletes nothing.
    if (holder)
    {
        holder->DetachCache();
        holder = nullptr;
    }
    holder = AttachCache();
}

void CCache::DetachCache()
{
    --m_nRef;
}

std::string CCache::GetCacheKey(const char* name, std::string* full)
{
    std::string path = CDirectory::GetFullname(name ? name : "", true);
    if (full)
    {
        *full = path;
    }
    IResourceManager* host = CAppEngine::m_pResource;
    const char* home = host ? host->GetHomePath() : nullptr;
    // An empty home path would only strip the leading '/' and merge unrelated names.
    if (home && *home)
    {
        // Trimmed on a copy, so a path outside the home folder is returned whole.
        std::string key = path;
        if (CDirectory::TrimPrefixDir(key, home))
        {
            return key;
        }
    }
    return path;
}

CTexture* CCache::LoadTexture(const char* name, bool mipmap, bool clamp)
{
    std::string full;
    const std::string key = GetCacheKey(name, &full);
    // The key leaves out mipmap and clamp, so a cached texture comes back as its first request
    // loaded it.
    if (CCache* found = FindInCache(m_vCacheTexture, key))
    {
        return static_cast<CTexture*>(found);
    }
    CTexture* texture = CTexture::LoadFile(full.c_str(), mipmap, clamp);
    if (!texture)
    {
        // A failure is not remembered; the next request tries the file again.
        return nullptr;
    }
    texture->m_strName = key;
    m_vCacheTexture.push_back(texture);
    return texture;
}

CModelPOD* CCache::LoadModel_pod(const char* name)
{
    std::string full;
    const std::string key = GetCacheKey(name, &full);
    if (CCache* found = FindInCache(m_vCachePOD, key))
    {
        return static_cast<CModelPOD*>(found);
    }
    CModelPOD* model = CModelPOD::LoadFile(full.c_str());
    if (!model)
    {
        return nullptr;
    }
    CTexture::m_pPackage = CMesh::m_pPackage;
    model->LoadMaterial();
    // Must come before LoadFile_ana, which does nothing while the frame count is 0.
    model->m_nFrame = int32_t(model->m_pod.nNumFrame);
    const std::string clips = CIOfile::ReplaceExtension(full.c_str(), ".ana");
    model->LoadFile_ana(clips.c_str(), CMesh::m_pPackage);
    model->m_strName = key;
    m_vCachePOD.push_back(model);
    return model;
}

CCache* CCache::FindInCache(const std::vector<CCache*>& cache, const std::string& key)
{
    for (CCache* item : cache)
    {
        if (item && item->m_strName == key)
        {
            return item;
        }
    }
    return nullptr;
}

// With unreferencedOnly false, attached objects go too. Bodies holding one must be destroyed
// first, because ~CBodyModel still calls DetachCache on it.
int CCache::DeleteCache(std::vector<CCache*>& cache, bool unreferencedOnly)
{
    int deleted = 0;
    // Runs from the back, so an erase shifts only entries already visited. Null entries are
    // removed and counted as well.
    for (size_t i = cache.size(); i-- > 0;)
    {
        CCache* item = cache[i];
        if (!unreferencedOnly || !item || item->m_nRef < 1)
        {
            cache.erase(cache.begin() + long(i));
            delete item;
            ++deleted;
        }
    }
    return deleted;
}

int CCache::DeleteAllCache(bool unreferencedOnly)
{
    int deleted = DeleteCache(m_vCacheGeom, unreferencedOnly);
    deleted += DeleteCache(m_vCachePOD, unreferencedOnly);
    deleted += DeleteCache(m_vCacheTexture, unreferencedOnly);
    return deleted;
}

} // namespace Vantor3D
