// A lit globe whose dark side shows its bright texels as night lights. Follows the skinning
// source (inVertex, inNormal, SkinnedVertex()).
attribute mediump vec2 inTexCoord;

uniform highp mat4 ModelviewProjection;
uniform mediump vec3 LightPosition;

varying mediump vec2 v_texCoord;
varying mediump float v_sun;

void main()
{
    highp vec4 position;
    mediump vec3 normal;
    SkinnedVertex(position, normal);
    gl_Position = ModelviewProjection * position;
    v_texCoord = inTexCoord;
    // Geometry without normals reads a zero normal: treat it as fully lit.
    v_sun = dot(normal, normal) > 0.0 ? dot(normalize(normal), normalize(LightPosition)) : 1.0;
}
