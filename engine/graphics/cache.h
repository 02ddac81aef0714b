#pragma once
// Shared resources by name: the reference-counted base of textures, POD models and generated
// geometry, and the three process-wide caches that own them. A user attaches what it keeps
// and detaches it when done; only a DeleteCache pass frees anything.

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor3D
{

class CTexture;
class CModelPOD;

class CCache
{
public:
    CCache() = default;
    CCache(const CCache&) = delete;
    CCache& operator=(const CCache&) = delete;
    virtual ~CCache() = default;

    // Count + 1; this object.
    virtual CCache* AttachCache();
    // Detaches what holder held (holder becomes null), then holds this object attached.
    virtual void AssignCache(CCache*& holder);
    // Count - 1; nothing is freed.
    virtual void DetachCache();

    // The same for a holder of a derived type (CTexture*, CModelPOD*, ...).
    template <typename T>
    void AssignTo(T*& holder)
    {
        if (holder)
        {
            holder->DetachCache();
            holder = nullptr;
        }
        AttachCache();
        holder = static_cast<T*>(this);
    }

    // Cache key: the full name with the host's home path trimmed from its front.
    static std::string GetCacheKey(const char* name, std::string* full);
    // The cached texture of that name, or the file loaded and cached; null when it cannot be
    // loaded. Later callers get the same object whatever mipmap and clamp they ask for.
    static CTexture* LoadTexture(const char* name, bool mipmap, bool clamp);
    // The cached model, or the model loaded with its textures and clips and cached.
    static CModelPOD* LoadModel_pod(const char* name);
    static CCache* FindInCache(const std::vector<CCache*>& cache, const std::string& key);
    // Deletes (last first) every object, or only those whose count is below 1; how many.
    static int DeleteCache(std::vector<CCache*>& cache, bool unreferencedOnly);
    // Geometry, then models (releasing their textures), then textures.
    static int DeleteAllCache(bool unreferencedOnly);

    int32_t m_nRef = 0;
    std::string m_strName;

    static std::vector<CCache*> m_vCacheTexture;
    static std::vector<CCache*> m_vCachePOD;
    static std::vector<CCache*> m_vCacheGeom;
};

} // namespace Vantor3D
