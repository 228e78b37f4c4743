// Particles: camera-facing quads. The instance matrix gives the centre (its translation) and
// the size (the lengths of its x and y axes); its rotation is ignored.
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_Tint;

uniform mat4 _ViewProj;
uniform vec4 _CameraRight;
uniform vec4 _CameraUp;

out vec2 v_Uv;
out vec4 v_Color;

void main() {
    vec3 centre = a_Model[3].xyz;
    vec2 size = vec2(length(a_Model[0].xyz), length(a_Model[1].xyz));
    vec3 world = centre + _CameraRight.xyz * (a_Position.x * size.x) + _CameraUp.xyz * (a_Position.y * size.y);
    v_Uv = a_Uv;
    v_Color = a_Color * a_Tint;
    gl_Position = _ViewProj * vec4(world, 1.0);
}
