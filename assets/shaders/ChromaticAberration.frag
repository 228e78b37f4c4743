// Red and blue are sampled apart along the line from the centre, more towards the edges; green
// stays, so the picture keeps its place. The same pass stretches a scene drawn at a render scale.
in vec2 v_Uv;

uniform sampler2D _MainTex;
uniform float _Intensity;  // 0..1

out vec4 o_Color;

void main() {
    // At 0 the pass only stretches a scaled scene over the screen: one sample, not three (a
    // software renderer pays for every sample of every pixel).
    if (_Intensity <= 0.0) {
        o_Color = vec4(texture(_MainTex, v_Uv).rgb, 1.0);
        return;
    }
    vec2 fromCentre = v_Uv - 0.5;
    vec2 shift = fromCentre * length(fromCentre) * 2.0 * 0.03 * _Intensity;
    float r = texture(_MainTex, v_Uv - shift).r;
    vec4 g = texture(_MainTex, v_Uv);
    float b = texture(_MainTex, v_Uv + shift).b;
    o_Color = vec4(r, g.g, b, 1.0);
}
