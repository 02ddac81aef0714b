// The reflection texture was rendered with the mirrored camera over the same viewport, so a
// pixel of the plane reads the texel under itself. The water colour tints it a little.
precision mediump float;

uniform sampler2D SamplerDiffuse;
uniform highp vec4 CameraViewport;

varying lowp vec4 v_color;

const float kTint = 0.25;

void main()
{
    highp vec2 uv = (gl_FragCoord.xy - CameraViewport.xy) / max(CameraViewport.zw, vec2(1.0));
    lowp vec4 reflection = texture2D(SamplerDiffuse, uv);
    gl_FragColor = vec4(mix(reflection.rgb, v_color.rgb, kTint), v_color.a);
}
