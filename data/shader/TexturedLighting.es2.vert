// Lit, textured surfaces: Blinn-Phong with ambient, diffuse and specular terms, a parallel light
// given in model space (LightPosition) and the eye in model space (EyePosition).
//   ENABLE_PIXEL_LIGHTING  normal and eye vector go to the fragment stage, which lights per pixel
//   ENABLE_FOG             fog below FogPlane (model space) over FogDepth units
//   ENABLE_SHADOW_MAP      shadow-map coordinates from MatrixShadowmap
//   ENABLE_SHADOW_CSM      coordinates of up to four cascades from MatrixCSM
// Follows the skinning source, which supplies inVertex, inNormal and SkinnedVertex().
attribute mediump vec2 inTexCoord;

uniform highp mat4 ModelviewProjection;
uniform highp vec3 EyePosition;

varying mediump vec2 v_texCoord;

#ifdef ENABLE_PIXEL_LIGHTING
varying mediump vec3 v_normal;
varying mediump vec3 v_eye;
#else
uniform mediump vec3 LightPosition;
uniform lowp vec3 ColorAmbient;
uniform lowp vec4 ColorDiffuse;
uniform lowp vec3 ColorSpecular;
uniform mediump float Shininess;

varying lowp vec3 v_ambient;
varying lowp vec4 v_diffuse;
varying lowp vec3 v_specular;
#endif

#ifdef ENABLE_FOG
uniform highp vec4 FogPlane;
uniform highp float FogDepth;

varying lowp float v_fog;
#endif

#if defined(ENABLE_SHADOW_MAP)
uniform highp mat4 MatrixShadowmap;

varying highp vec4 v_shadowCoord;
#elif defined(ENABLE_SHADOW_CSM)
uniform highp mat4 MatrixCSM[4];

// The light's projections are orthographic, so w stays 1 and three components suffice.
varying highp vec3 v_cascade0;
varying highp vec3 v_cascade1;
varying highp vec3 v_cascade2;
varying highp vec3 v_cascade3;
#endif

void main()
{
    highp vec4 position;
    mediump vec3 normal;
    SkinnedVertex(position, normal);
    gl_Position = ModelviewProjection * position;
    v_texCoord = inTexCoord;

#ifdef ENABLE_PIXEL_LIGHTING
    v_normal = normal;
    v_eye = EyePosition - position.xyz;
#else
    mediump vec3 n = normalize(normal);
    mediump vec3 l = normalize(LightPosition);
    mediump vec3 e = normalize(EyePosition - position.xyz);
    mediump float diffuse = max(dot(n, l), 0.0);
    mediump float specular = 0.0;
    if (diffuse > 0.0 && Shininess > 0.0)
    {
        specular = pow(max(dot(n, normalize(l + e)), 0.0), Shininess);
    }
    v_ambient = ColorAmbient;
    v_diffuse = vec4(ColorDiffuse.rgb * diffuse, ColorDiffuse.a);
    v_specular = ColorSpecular * specular;
#endif

#ifdef ENABLE_FOG
    // The plane is signed so that the fogged side is positive; a zero plane or depth is no fog.
    v_fog = FogDepth > 0.0 ? clamp(dot(FogPlane, position) / FogDepth, 0.0, 1.0) : 0.0;
#endif

#if defined(ENABLE_SHADOW_MAP)
    v_shadowCoord = MatrixShadowmap * position;
#elif defined(ENABLE_SHADOW_CSM)
    v_cascade0 = (MatrixCSM[0] * position).xyz;
    v_cascade1 = (MatrixCSM[1] * position).xyz;
    v_cascade2 = (MatrixCSM[2] * position).xyz;
    v_cascade3 = (MatrixCSM[3] * position).xyz;
#endif
}
