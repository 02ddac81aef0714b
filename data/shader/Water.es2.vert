// The water plane: world positions, texture coordinates in world units along the plane's
// tangent and binormal. Two normal-map layers scroll with BumpTranslateScale0/1 (translation
// u, v, scale u, v). The eye vector goes to the fragment stage in the plane's tangent frame,
// where LightPosition already is (the render engine turns it with ActiveTBN).
attribute highp vec4 inVertex;
attribute lowp vec4 inColor;
attribute highp vec2 inTexCoord;

uniform highp mat4 ModelviewProjection;
uniform highp vec3 EyePosition;
uniform highp vec4 BumpTranslateScale0;
uniform highp vec4 BumpTranslateScale1;
uniform mediump vec3 AxisTangent;
uniform mediump vec3 AxisBinormal;
uniform mediump vec3 AxisNormal;

varying lowp vec4 v_color;
varying mediump vec2 v_bump0;
varying mediump vec2 v_bump1;
varying mediump vec3 v_eyeTangent;

void main()
{
    gl_Position = ModelviewProjection * inVertex;
    v_color = inColor;
    v_bump0 = inTexCoord * BumpTranslateScale0.zw + BumpTranslateScale0.xy;
    v_bump1 = inTexCoord * BumpTranslateScale1.zw + BumpTranslateScale1.xy;
    highp vec3 eye = EyePosition - inVertex.xyz;
    v_eyeTangent = vec3(dot(eye, AxisTangent), dot(eye, AxisBinormal), dot(eye, AxisNormal));
}
