// Texture times colour. Lines and untextured geometry get the default white texture, so their
// colour shows unchanged.
precision mediump float;

uniform sampler2D SamplerDiffuse;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(SamplerDiffuse, v_texCoord) * v_color;
}
