// UI: canvas vertices (canvas units) with their colour, uv and mask rect.
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Clip;

uniform mat4 _ViewProj;

out vec2 v_Uv;
out vec4 v_Color;
out vec2 v_Canvas;
flat out vec4 v_Clip;

void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    v_Canvas = a_Position.xy;
    v_Clip = a_Clip;
    gl_Position = _ViewProj * vec4(a_Position, 1.0);
}
