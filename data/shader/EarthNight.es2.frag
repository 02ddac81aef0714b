// Day side: texel times ambient plus diffuse. Night side: the texel's bright parts glow; the
// terminator blends the two over a narrow band.
precision mediump float;

uniform sampler2D SamplerDiffuse;
uniform lowp vec3 ColorAmbient;
uniform lowp vec4 ColorDiffuse;

varying mediump vec2 v_texCoord;
varying mediump float v_sun;

void main()
{
    lowp vec4 texel = texture2D(SamplerDiffuse, v_texCoord);
    vec3 day = texel.rgb * (ColorAmbient + ColorDiffuse.rgb * max(v_sun, 0.0));
    float brightness = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 night = texel.rgb * smoothstep(0.5, 0.9, brightness);
    float daylight = smoothstep(-0.15, 0.15, v_sun);
    gl_FragColor = vec4(mix(night, day, daylight) * ColorDiffuse.a, texel.a * ColorDiffuse.a);
}
