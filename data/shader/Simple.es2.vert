// Unlit drawing: lines, wireframes, unlit bodies, the depth-only shadow-map pass and the planar
// shadow's stencil marks. The colour comes from the vertex colour array or a constant attribute.
attribute highp vec4 inVertex;
attribute lowp vec4 inColor;
attribute mediump vec2 inTexCoord;

uniform highp mat4 ModelviewProjection;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = ModelviewProjection * inVertex;
    v_color = inColor;
    v_texCoord = inTexCoord;
}
