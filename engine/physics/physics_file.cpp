// Bodies from physics description files (".phy") and Bullet's serialised worlds (".bullet"),
// and triangle meshes for concave static geometry.

#include <cmath>
#include <cstring>
#include <string>

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletWorldImporter/btBulletWorldImporter.h>

#include "engine/io/stream.h"
#include "engine/physics/physics_bullet.h"

namespace Vantor3D
{

namespace
{

// Records which size tag a geometry block gave last. SHAPE_NONE is the starting value and makes
// ReadShape_PHY return null.
enum ENUM_SHAPE_KIND
{
    SHAPE_NONE,
    SHAPE_BOX,
    SHAPE_SPHERE,
    SHAPE_CAPSULE,
    SHAPE_CYLINDER,
};

// The largest size, position or mass taken from a file. Beyond it the products Bullet forms
// (mass x distance squared for the inertia, mass x position for the centre of mass) would
// leave the float range.
const float kLimit = 1e9f;

// isfinite turns away NaN and both infinities, and the limit itself still passes. With every
// factor at 1e9, mass times distance squared is 1e27, well under the float maximum of about
// 3.4e38.
bool IsUsable(float v)
{
    return std::isfinite(v) && std::fabs(v) <= kLimit;
}

bool IsUsable3(float a, float b, float c)
{
    return IsUsable(a) && IsUsable(b) && IsUsable(c);
}

// A transform from a position and "*TM_ROTAXIS" degrees (a about Z, b about Y, c about X).
btTransform MakeTransform(const float pos[3], const float rot[3])
{
    btTransform t;
    btMatrix3x3 basis;
    // The file lists Z, Y, X while the vector is built X, Y, Z, hence the reversed indices:
    // "*TM_ROTAXIS 90 0 0" becomes (0, 0, 90), a quarter turn about Z.
    CBulletCommon::SetEulerDegree(basis, btVector3(rot[2], rot[1], rot[0]));
    t.setBasis(basis);
    t.setOrigin(btVector3(pos[0], pos[1], pos[2]));
    return t;
}

// Reads three floats into v when all three are usable numbers; a partial or broken triple
// leaves v as it was.
void ReadTriple(CIObasic& data, float v[3])
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    if (data.FileScan_float3(&a, &b, &c) == 3 && IsUsable3(a, b, c))
    {
        v[0] = a;
        v[1] = b;
        v[2] = c;
    }
}

// Imported shapes join the world's own list, imported bodies and constraints stay in the world
// for its teardown; what the importer keeps (mesh arrays, trees, names) it frees at the end.
class CBulletFileImporter : public btBulletWorldImporter
{
public:
    explicit CBulletFileImporter(btDynamicsWorld* world) : btBulletWorldImporter(world) {}

    // Copies the shape pointers to the caller's list, then empties the importer's own lists.
    // Clearing drops only the pointers, not the objects; without it the importer's deleteAllData
    // would delete what the world still uses.
    void HandOver(std::vector<btCollisionShape*>& shapes)
    {
        for (int i = 0; i < m_allocatedCollisionShapes.size(); ++i)
        {
            shapes.push_back(m_allocatedCollisionShapes[i]);
        }
        m_allocatedCollisionShapes.clear();
        m_allocatedRigidBodies.clear();
        m_allocatedConstraints.clear();
    }
};

} // namespace

// Picks the loader by the text from the last dot on, in lower case, so "Crate.PHY" goes to
// LoadFile_PHY. A null name, a name without a dot, another extension or a failed read gives 0
// before either loader runs.
int CPhysicsBullet::LoadFile(const char* name)
{
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot)
    {
        return 0;
    }
    std::string ext(dot);
    CIOfile::StringToLower(ext);
    if (ext != ".phy" && ext != ".bullet")
    {
        return 0;
    }
    CIOmemory data;
    if (data.LoadFile(name, m_pPackage) == 0)
    {
        return 0;
    }
    return (ext == ".phy") ? LoadFile_PHY(data) : LoadFile_BULLET(data);
}

// Reads one "*ODE_GEOM" block up to its "}" and returns a new shape the caller must own, or null
// when no size tag came or a size is unusable. local is set in either case. mass is written only
// by "*MASS", so a block without it keeps the value passed in: that of the geometry before it, or
// 0 for a body's first.
btCollisionShape* CPhysicsBullet::ReadShape_PHY(CIObasic& data, float& mass, btTransform& local)
{
    float value[3] = {0.0f, 0.0f, 0.0f};
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float rot[3] = {0.0f, 0.0f, 0.0f};
    ENUM_SHAPE_KIND kind = SHAPE_NONE;
    char token[CIObasic::TOKEN_SIZE];
    data.SeekAfterTag("{");
    while (data.FileScan_str(token, sizeof(token)) > 0)
    {
        if (std::strcmp(token, "}") == 0)
        {
            break;
        }
        if (std::strcmp(token, "*BOX") == 0)
        {
            data.FileScan_float3(&value[0], &value[1], &value[2]);
            kind = SHAPE_BOX;
        }
        else if (std::strcmp(token, "*SPHERE") == 0)
        {
            data.FileScan_float(&value[0]);
            kind = SHAPE_SPHERE;
        }
        else if (std::strcmp(token, "*CAPSULE") == 0 || std::strcmp(token, "*CAPPEDCYLINDER") == 0)
        {
            data.FileScan_float2(&value[0], &value[1]);
            kind = SHAPE_CAPSULE;
        }
        else if (std::strcmp(token, "*CYLINDER") == 0)
        {
            data.FileScan_float2(&value[0], &value[1]);
            kind = SHAPE_CYLINDER;
        }
        else if (std::strcmp(token, "*MASS") == 0)
        {
            float m = 0.0f;
            if (data.FileScan_float(&m) == 1)
            {
                // A mass that is no usable number makes the body static rather than
                // poisoning it.
                mass = IsUsable(m) ? m : 0.0f;
            }
        }
        else if (std::strcmp(token, "*TM_POS") == 0)
        {
            ReadTriple(data, pos);
        }
        else if (std::strcmp(token, "*TM_ROTAXIS") == 0)
        {
            ReadTriple(data, rot);
        }
        else
        {
            data.CheckRemark(token);
        }
    }
    local = MakeTransform(pos, rot);
    // Sizes are lengths: a negative one is taken by its size, one that is no usable number
    // drops the shape.
    for (float& v : value)
    {
        if (!IsUsable(v))
        {
            return nullptr;
        }
        v = std::fabs(v);
    }
    switch (kind)
    {
    case SHAPE_BOX:
        // btBoxShape wants half extents while the file gives full edges: 2 4 6 becomes (1, 2, 3).
        return new btBoxShape(btVector3(value[0] / 2.0f, value[1] / 2.0f, value[2] / 2.0f));
    case SHAPE_SPHERE:
        return new btSphereShape(value[0]);
    case SHAPE_CAPSULE:
        // Bullet's capsule height runs between the centres of the end caps, so radius 1 and height
        // 4 make a shape 6 long along Z.
        return new btCapsuleShapeZ(value[0], value[1]);
    case SHAPE_CYLINDER:
        // Half extents again: radius 1 and length 4 give (1, 1, 2), which is 4 long with no caps
        // added.
        return new btCylinderShapeZ(btVector3(value[0], value[0], value[1] / 2.0f));
    case SHAPE_NONE:
        break;
    }
    return nullptr;
}

// Needs "*PHYSICS_FORMAT" as the first token, then turns each "*ODE_BODY" block into at most one
// rigid body. Once the header matches, the result is 1 even if no block led to a body.
int CPhysicsBullet::LoadFile_PHY(CIOmemory& data)
{
    char token[CIObasic::TOKEN_SIZE];
    data.FileRewind();
    if (data.FileScan_str(token, sizeof(token)) <= 0 || std::strcmp(token, "*PHYSICS_FORMAT") != 0)
    {
        return 0;
    }
    int version = 0;
    data.FileScan_int(&version);
    while (data.FileScan_str(token, sizeof(token)) > 0)
    {
        if (std::strcmp(token, "*ODE_BODY") != 0)
        {
            data.CheckRemark(token);
            continue;
        }
        char name[32];
        data.ReadName(name, '"', sizeof(name));
        data.SeekAfterTag("{");

        float friction = 0.5f;
        float hitFraction = 1.0f;
        float restitution = 0.5f;
        float pos[3] = {0.0f, 0.0f, 0.0f};
        float rot[3] = {0.0f, 0.0f, 0.0f};
        bool placeable = true;
        float mass = 0.0f;
        // masses[i] belongs to child i of the compound: both grow together, and a null shape adds
        // to neither.
        std::vector<float> masses;
        btCompoundShape* compound = new btCompoundShape(true);
        while (data.FileScan_str(token, sizeof(token)) > 0)
        {
            if (std::strcmp(token, "}") == 0)
            {
                break;
            }
            if (std::strcmp(token, "*TM_POS") == 0)
            {
                ReadTriple(data, pos);
            }
            else if (std::strcmp(token, "*TM_ROTAXIS") == 0)
            {
                ReadTriple(data, rot);
            }
            else if (std::strcmp(token, "*NONPLACEABLE") == 0)
            {
                placeable = false;
            }
            else if (std::strcmp(token, "*FRICTION") == 0)
            {
                data.FileScan_float2(&friction, &hitFraction);
            }
            else if (std::strcmp(token, "*RESTITUTION") == 0)
            {
                data.FileScan_float(&restitution);
            }
            else if (std::strcmp(token, "*ODE_GEOM") == 0)
            {
                btTransform local;
                btCollisionShape* shape = ReadShape_PHY(data, mass, local);
                if (shape)
                {
                    // A btCompoundShape does not delete its children, so each one goes into
                    // m_collisionShapes at once and keeps an owner there even if the compound is
                    // dropped below.
                    m_collisionShapes.push_back(shape);
                    masses.push_back(mass);
                    compound->addChildShape(local, shape);
                }
            }
            else
            {
                data.CheckRemark(token);
            }
        }
        // A body without any shape would collide with nothing: none is made.
        if (compound->getNumChildShapes() == 0 || !m_pDynamicsWorld)
        {
            // The compound is not in m_collisionShapes yet, so it has to be deleted here; any
            // children it holds stay in that list.
            delete compound;
            continue;
        }
        // Listed before the body is created, so the compound already has an owner if
        // CreateRigidBody returns null.
        m_collisionShapes.push_back(compound);
        btRigidBody* body = CreateRigidBody(masses, MakeTransform(pos, rot), compound);
        if (!body)
        {
            continue;
        }
        CBulletCommon::SetFrictionRestitution(*body, friction, hitFraction, restitution);
        if (!placeable)
        {
            ToggleDynamics(*body, false);
        }
    }
    return 1;
}

int CPhysicsBullet::LoadFile_BULLET(CIOmemory& data)
{
    if (!m_pDynamicsWorld || data.GetLength() <= 0)
    {
        return 0;
    }
    CBulletFileImporter* importer = new CBulletFileImporter(m_pDynamicsWorld);
    const bool loaded =
        importer->loadFileFromMemory(reinterpret_cast<char*>(data.GetData()), data.GetLength());
    // Done even when loading failed, so that shapes made before the failure get an owner as well.
    importer->HandOver(m_collisionShapes);
    // The importer must live on, since imported mesh shapes still point to arrays and trees it
    // holds.
    m_vImporter.push_back(importer);
    return loaded ? 1 : 0;
}

// Wraps the caller's arrays without copying them, so indices and vertices must stay in place as
// long as the shape is used. vertexStride is in bytes and must cover three 4-byte floats, hence 12
// as the least.
btGImpactMeshShape* CPhysicsBullet::CreateTriMeshShape(int numTriangles, const int* indices, int numVertices,
                                                       const float* vertices, int vertexStride)
{
    if (numTriangles <= 0 || numVertices <= 0 || !indices || !vertices || vertexStride < 12)
    {
        return nullptr;
    }
    // Bullet reads the arrays as they are: an index past the vertices would read past them.
    for (int i = 0; i < numTriangles * 3; ++i)
    {
        if (indices[i] < 0 || indices[i] >= numVertices)
        {
            return nullptr;
        }
    }
    btTriangleIndexVertexArray* array =
        new btTriangleIndexVertexArray(numTriangles, const_cast<int*>(indices), 3 * sizeof(int), numVertices,
                                       const_cast<btScalar*>(vertices), vertexStride);
    m_vTriangleMesh.push_back(array);
    btGImpactMeshShape* shape = new btGImpactMeshShape(array);
    shape->setMargin(0.05f);
    // setMargin marks the bounds as out of date and updateBound recomputes them, so it has to come
    // second.
    shape->updateBound();
    m_collisionShapes.push_back(shape);
    return shape;
}

// Unlike CreateTriMeshShape, this copies every corner, so the caller may free its arrays
// afterwards. It returns the bare mesh, kept in m_vTriangleMesh, not a collision shape.
btTriangleMesh* CPhysicsBullet::CreateTriMesh(int numTriangles, const unsigned short* indices, int numVertices,
                                              const float* vertices, int vertexStride)
{
    if (numTriangles <= 0 || numVertices <= 0 || !indices || !vertices || vertexStride < 12)
    {
        return nullptr;
    }
    for (int i = 0; i < numTriangles * 3; ++i)
    {
        if (indices[i] >= numVertices)
        {
            return nullptr;
        }
    }
    btTriangleMesh* mesh = new btTriangleMesh(true, true);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(vertices);
    auto vertex = [bytes, vertexStride](unsigned short index) {
        float v[3];
        // memcpy copes with any byte alignment the stride leads to, and the size_t product cannot
        // overflow an int. Index 2 at stride 32 reads bytes 64 to 75.
        std::memcpy(v, bytes + size_t(index) * size_t(vertexStride), sizeof(v));
        return btVector3(v[0], v[1], v[2]);
    };
    for (int t = 0; t < numTriangles; ++t)
    {
        // The false skips the search for equal vertices: two triangles sharing an edge store 6
        // vertices, not 4.
        mesh->addTriangle(vertex(indices[3 * t]), vertex(indices[3 * t + 1]), vertex(indices[3 * t + 2]), false);
    }
    m_vTriangleMesh.push_back(mesh);
    return mesh;
}

} // namespace Vantor3D
