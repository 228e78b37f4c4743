in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
in vec3 v_World;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightDirection;  // towards the light
uniform vec4 _LightColor;      // colour times intensity
uniform vec4 _AmbientColor;
uniform vec4 _CameraPosition;
// Distance fog towards the stage colour: none unless _FogEnd lies beyond _FogStart; the
// colour's alpha scales how far the fog goes.
uniform vec4 _BackgroundColor;
uniform float _FogStart;
uniform float _FogEnd;

out vec4 o_Color;

void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * _Color * v_Color;
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, normalize(_LightDirection.xyz)), 0.0);
    vec3 color = albedo.rgb * (_AmbientColor.rgb + _LightColor.rgb * diffuse);
    if (_FogEnd > _FogStart) {
        float fog = clamp((distance(v_World, _CameraPosition.xyz) - _FogStart) / (_FogEnd - _FogStart), 0.0, 1.0);
        color = mix(color, _BackgroundColor.rgb, fog * _BackgroundColor.a);
    }
    o_Color = vec4(color, albedo.a);
}
