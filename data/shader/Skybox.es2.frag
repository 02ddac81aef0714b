// Cube-map texel times colour: white for the sky box itself, the body's reflection strength
// (grey) in the additive reflection pass, so strength 0 adds black.
precision mediump float;

uniform samplerCube SamplerDiffuse;

varying lowp vec4 v_color;
varying mediump vec3 v_cubeDir;

void main()
{
    gl_FragColor = textureCube(SamplerDiffuse, v_cubeDir) * v_color;
}
