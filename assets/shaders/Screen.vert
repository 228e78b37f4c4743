// Screen-space drawing: positions in pixels from the bottom-left of the viewport, placed by the
// instance matrix (also in pixels).
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_Tint;

uniform vec4 _ScreenSize;  // width, height, 1 / width, 1 / height

out vec2 v_Uv;
out vec4 v_Color;

void main() {
    vec2 pixels = (a_Model * vec4(a_Position, 1.0)).xy;
    v_Uv = a_Uv;
    v_Color = a_Color * a_Tint;
    gl_Position = vec4(pixels * _ScreenSize.zw * 2.0 - 1.0, 0.0, 1.0);
}
