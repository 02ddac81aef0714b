/*
 * Sets up GL state around draws that the caller issues itself; nothing here draws geometry. Each
 * sequence runs Pre, caster or volume draws, Ready, shading draws, then Post, because Ready tests
 * the stencil counts that the draws after Pre left behind. Plane shadows and depth splits count
 * fragments that pass the depth test, shadow volumes count those that fail it. The two volume and
 * split Post calls reuse PostShadowPlane, which leaves blending as it finds it.
 */
#include "engine/graphics/stencil_buffer.h"

#include <GLES2/gl2.h>

namespace Vantor3D
{

bool CStencilbuffer::m_bSupport_2_side = true;

void CStencilbuffer::PreShadowPlane()
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 255, 0xFFFFFFFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
}

void CStencilbuffer::ReadyShadowPlane()
{
    // GL compares the reference with the stored value, so this passes where 0 < stencil: pixels
    // that at least one caster fragment marked.
    glStencilFunc(GL_LESS, 0, 0xFFFFFFFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    // The darkening multiplies by one minus the fragment's alpha too, which would punch
    // transparent holes into a framebuffer the host composites: alpha is left alone.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void CStencilbuffer::PostShadowPlane()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void CStencilbuffer::PreShadowVolume()
{
    glDisable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    // GL_INCR and GL_DECR clamp at the ends of the range, so starting at 127 leaves room to count
    // both ways.
    glClearStencil(127);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    if (m_bSupport_2_side)
    {
        glDisable(GL_CULL_FACE);
        glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 255, 255);
        glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 255, 255);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR, GL_KEEP);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_DECR, GL_KEEP);
    }
    else
    {
        // One-sided path: back faces are drawn first, then the caller must call PreFrontFace and
        // draw the volume again.
        PreBackFace();
    }
}

void CStencilbuffer::PreFrontFace()
{
    if (!m_bSupport_2_side)
    {
        glCullFace(GL_BACK);
        glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
    }
}

void CStencilbuffer::PreBackFace()
{
    if (!m_bSupport_2_side)
    {
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
    }
}

void CStencilbuffer::ReadyShadowVolume()
{
    if (m_bSupport_2_side)
    {
        glEnable(GL_CULL_FACE);
    }
    glStencilFunc(GL_GEQUAL, 127, 0xFFFFFFFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Depth writes are still off, so the lit pass must redraw the same geometry with identical
    // depths to pass.
    glDepthFunc(GL_EQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CStencilbuffer::PostShadowVolume()
{
    PostShadowPlane();
}

void CStencilbuffer::PreSplitDepth()
{
    PreShadowPlane();
}

void CStencilbuffer::ReadySplitDepth(int index)
{
    // Matches pixels where exactly index fragments passed the depth test: two passing layers give
    // 2.
    glStencilFunc(GL_EQUAL, index, 0xFFFFFFFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CStencilbuffer::PostSplitDepth()
{
    PostShadowPlane();
}

} // namespace Vantor3D
