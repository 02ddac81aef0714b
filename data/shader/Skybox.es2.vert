// The sky box cube, and with ENABLE_REFLECT_SKYBOX the additive sky-box reflection on bodies.
//
// Sky box: the cube's own corner positions are the cube-map directions.
// Reflection: Modelview carries model space to world space and EyePosition is the camera in model
// space. The reflected view ray is turned into world space and then into the sky box's cube
// space, which the render engine sets up as a quarter turn about X (world z = -cube y,
// world y = cube z), so reflections line up with the sky box drawn behind them.
attribute highp vec4 inVertex;
attribute lowp vec4 inColor;

uniform highp mat4 ModelviewProjection;

varying lowp vec4 v_color;
varying mediump vec3 v_cubeDir;

#ifdef ENABLE_REFLECT_SKYBOX
attribute mediump vec3 inNormal;

uniform highp mat4 Modelview;
uniform highp vec3 EyePosition;
#endif

void main()
{
    gl_Position = ModelviewProjection * inVertex;
    v_color = inColor;
#ifdef ENABLE_REFLECT_SKYBOX
    highp vec3 incident = inVertex.xyz - EyePosition;
    highp vec3 reflected = reflect(incident, normalize(inNormal));
    highp vec3 world = (Modelview * vec4(reflected, 0.0)).xyz;
    v_cubeDir = vec3(world.x, -world.z, world.y);
#else
    v_cubeDir = inVertex.xyz;
#endif
}
