// The water plane with its reflection only: the plane's world positions go straight to clip
// space (the render engine sends ModelviewProjection = projection x view).
attribute highp vec4 inVertex;
attribute lowp vec4 inColor;

uniform highp mat4 ModelviewProjection;

varying lowp vec4 v_color;

void main()
{
    gl_Position = ModelviewProjection * inVertex;
    v_color = inColor;
}
