// The image's texel tinted by the image colour (fades and colour animation of 2D images).
precision mediump float;

uniform sampler2D SamplerDiffuse;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(SamplerDiffuse, v_texCoord) * v_color;
}
