// Water surface: the two scrolling normal-map layers bend the screen-space lookups into the
// reflection (unit 0) and refraction (unit 2) textures; a Fresnel term blends the two, steep
// views looking into the water and grazing views seeing the reflection. WaveDistortion is how
// many screen widths one unit of normal tilt is divided by: larger is calmer.
// ENABLE_WATER_SPECULAR adds the light's highlight on the waves.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform sampler2D SamplerDiffuse;
uniform sampler2D NormalTex;
uniform sampler2D RefractionTex;
uniform highp vec4 CameraViewport;
uniform mediump float WaveDistortion;
#ifdef ENABLE_WATER_SPECULAR
uniform mediump vec3 LightPosition;
#endif

varying lowp vec4 v_color;
varying mediump vec2 v_bump0;
varying mediump vec2 v_bump1;
varying mediump vec3 v_eyeTangent;

const float kSpecularPower = 60.0;

void main()
{
    vec3 n0 = texture2D(NormalTex, v_bump0).xyz * 2.0 - 1.0;
    vec3 n1 = texture2D(NormalTex, v_bump1).xyz * 2.0 - 1.0;
    vec3 normal = normalize(n0 + n1 + vec3(0.0, 0.0, 0.001));

    vec2 uv = (gl_FragCoord.xy - CameraViewport.xy) / max(CameraViewport.zw, vec2(1.0));
    vec2 offset = normal.xy / max(WaveDistortion, 1.0);
    vec4 reflection = texture2D(SamplerDiffuse, clamp(uv + offset, 0.0, 1.0));
    vec4 refraction = texture2D(RefractionTex, clamp(uv - offset, 0.0, 1.0));

    vec3 eye = normalize(v_eyeTangent);
    float fresnel = clamp(1.0 - max(dot(eye, normal), 0.0), 0.0, 1.0);
    fresnel = 0.15 + 0.85 * fresnel * fresnel;
    vec3 color = mix(refraction.rgb * v_color.rgb, reflection.rgb, fresnel);

#ifdef ENABLE_WATER_SPECULAR
    vec3 halfway = normalize(normalize(LightPosition) + eye);
    color += vec3(pow(max(dot(normal, halfway), 0.0), kSpecularPower));
#endif
    gl_FragColor = vec4(color, v_color.a);
}
