// 2D images and shapes in screen pixels: Projection maps pixels to clip space, Modelview places
// the image. Positions come as two floats; the missing z and w read as 0 and 1.
attribute highp vec4 inVertex;
attribute lowp vec4 inColor;
attribute mediump vec2 inTexCoord;

uniform highp mat4 Projection;
uniform highp mat4 Modelview;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = Projection * (Modelview * inVertex);
    v_color = inColor;
    v_texCoord = inTexCoord;
}
