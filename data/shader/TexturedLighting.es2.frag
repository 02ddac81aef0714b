// Fragment half of the lit, textured surfaces (see TexturedLighting.es2.vert), plus
//   ENABLE_CARTOON  with per-pixel lighting: diffuse in three bands and a hard-edged highlight
//   ENABLE_PCF      shadow lookups averaged over a 3 x 3 neighbourhood
// The result is premultiplied by the material alpha: blended materials draw with GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA by default, and textures with alpha are premultiplied when loaded.
// Ambient light is never shadowed.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform sampler2D SamplerDiffuse;

varying mediump vec2 v_texCoord;

#ifdef ENABLE_PIXEL_LIGHTING
uniform mediump vec3 LightPosition;
uniform lowp vec3 ColorAmbient;
uniform lowp vec4 ColorDiffuse;
uniform lowp vec3 ColorSpecular;
uniform mediump float Shininess;

varying mediump vec3 v_normal;
varying mediump vec3 v_eye;
#else
varying lowp vec3 v_ambient;
varying lowp vec4 v_diffuse;
varying lowp vec3 v_specular;
#endif

#ifdef ENABLE_FOG
uniform lowp vec3 FogColor;

varying lowp float v_fog;
#endif

#if defined(ENABLE_SHADOW_MAP) || defined(ENABLE_SHADOW_CSM)
uniform sampler2D SamplerShadowmap;

// One texel of the shadow map in texture coordinates (1 / width, 1 / height of the real map),
// so that the filter steps one texel whatever size the map was made.
uniform highp vec2 ShadowTexel;
const float kShadowBias = 0.0015;

float ShadowTap(vec2 uv, float depth)
{
    return texture2D(SamplerShadowmap, uv).r + kShadowBias < depth ? 0.0 : 1.0;
}

// 1 lit, 0 in shadow. Points outside the map are lit.
float ShadowLookup(vec3 coord)
{
    if (coord.x < 0.0 || coord.x > 1.0 || coord.y < 0.0 || coord.y > 1.0 || coord.z >= 1.0)
    {
        return 1.0;
    }
#ifdef ENABLE_PCF
    float sum = 0.0;
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            sum += ShadowTap(coord.xy + vec2(float(dx), float(dy)) * ShadowTexel, coord.z);
        }
    }
    return sum / 9.0;
#else
    return ShadowTap(coord.xy, coord.z);
#endif
}
#endif

#if defined(ENABLE_SHADOW_MAP)
varying highp vec4 v_shadowCoord;
#elif defined(ENABLE_SHADOW_CSM)
uniform highp vec4 DepthCSM;

varying highp vec3 v_cascade0;
varying highp vec3 v_cascade1;
varying highp vec3 v_cascade2;
varying highp vec3 v_cascade3;
#endif

float ShadowFactor()
{
#if defined(ENABLE_SHADOW_MAP)
    return ShadowLookup(v_shadowCoord.xyz / v_shadowCoord.w);
#elif defined(ENABLE_SHADOW_CSM)
    // DepthCSM holds the far end of each cascade in window depth; unused cascades are 2.0.
    float z = gl_FragCoord.z;
    if (z < DepthCSM.x)
    {
        return ShadowLookup(v_cascade0);
    }
    if (z < DepthCSM.y)
    {
        return ShadowLookup(v_cascade1);
    }
    if (z < DepthCSM.z)
    {
        return ShadowLookup(v_cascade2);
    }
    return ShadowLookup(v_cascade3);
#else
    return 1.0;
#endif
}

void main()
{
    lowp vec4 texel = texture2D(SamplerDiffuse, v_texCoord);
    float shade = ShadowFactor();

#ifdef ENABLE_PIXEL_LIGHTING
    vec3 n = normalize(v_normal);
    vec3 l = normalize(LightPosition);
    vec3 e = normalize(v_eye);
    float diffuse = max(dot(n, l), 0.0);
    float specular = 0.0;
    if (diffuse > 0.0 && Shininess > 0.0)
    {
        specular = pow(max(dot(n, normalize(l + e)), 0.0), Shininess);
    }
#ifdef ENABLE_CARTOON
    diffuse = diffuse < 0.25 ? 0.3 : (diffuse < 0.7 ? 0.65 : 1.0);
    specular = specular < 0.5 ? 0.0 : 1.0;
#endif
    vec3 ambient = ColorAmbient;
    vec4 lit = vec4(ColorDiffuse.rgb * diffuse, ColorDiffuse.a);
    vec3 highlight = ColorSpecular * specular;
#else
    vec3 ambient = v_ambient;
    vec4 lit = v_diffuse;
    vec3 highlight = v_specular;
#endif

    vec3 color = texel.rgb * (ambient + lit.rgb * shade) + highlight * (shade * texel.a);
#ifdef ENABLE_FOG
    color = mix(color, FogColor * texel.a, v_fog);
#endif
    gl_FragColor = vec4(color * lit.a, texel.a * lit.a);
}
