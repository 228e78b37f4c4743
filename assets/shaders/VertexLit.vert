// Lit surfaces shaded once per vertex: one directional light plus ambient, and distance fog
// towards the stage colour. Exact for flat faces of one colour (the scenery's boxes); the ground is
// cut into cells small enough that its fog, interpolated between corners, reads as per pixel.
// Its fragments then cost what an unlit surface's do, which matters for a ground that fills much
// of every frame.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_Tint;

uniform mat4 _ViewProj;
uniform vec4 _Color;
uniform vec4 _LightDirection;  // towards the light
uniform vec4 _LightColor;      // colour times intensity
uniform vec4 _AmbientColor;
uniform vec4 _CameraPosition;
// As the per-pixel shader's fog: none unless _FogEnd lies beyond _FogStart; the colour's alpha
// scales how far the fog goes.
uniform vec4 _BackgroundColor;
uniform float _FogStart;
uniform float _FogEnd;

out vec4 v_Color;

void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    // The inverse transpose keeps normals right under non-uniform and mirroring scales.
    vec3 n = normalize(transpose(inverse(mat3(a_Model))) * a_Normal);
    vec4 albedo = _Color * a_Color * a_Tint;
    float diffuse = max(dot(n, normalize(_LightDirection.xyz)), 0.0);
    vec3 color = albedo.rgb * (_AmbientColor.rgb + _LightColor.rgb * diffuse);
    if (_FogEnd > _FogStart) {
        float fog = clamp((distance(world.xyz, _CameraPosition.xyz) - _FogStart) / (_FogEnd - _FogStart), 0.0, 1.0);
        color = mix(color, _BackgroundColor.rgb, fog * _BackgroundColor.a);
    }
    v_Color = vec4(color, albedo.a);
    gl_Position = _ViewProj * world;
}
