// Lit surfaces: one directional light plus ambient, per pixel.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_Tint;

uniform mat4 _ViewProj;
// xy: repeats across u and v (0 keeps the mesh's own uv on that axis), zw: offset.
uniform vec4 _MainTexTiling;

out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
out vec3 v_World;

void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    // The inverse transpose keeps normals right under non-uniform and mirroring scales.
    v_Normal = transpose(inverse(mat3(a_Model))) * a_Normal;
    vec2 repeats = mix(vec2(1.0), _MainTexTiling.xy, step(vec2(1e-6), abs(_MainTexTiling.xy)));
    v_Uv = a_Uv * repeats + _MainTexTiling.zw;
    v_Color = a_Color * a_Tint;
    v_World = world.xyz;
    gl_Position = _ViewProj * world;
}
