// Sprites: a textured quad tinted by the renderer's colour (the instance tint).
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_Tint;

uniform mat4 _ViewProj;

out vec2 v_Uv;
out vec4 v_Color;

void main() {
    v_Uv = a_Uv;
    v_Color = a_Color * a_Tint;
    gl_Position = _ViewProj * (a_Model * vec4(a_Position, 1.0));
}
