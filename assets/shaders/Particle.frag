in vec2 v_Uv;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Color;

out vec4 o_Color;

void main() {
    vec4 color = texture(_MainTex, v_Uv) * _Color * v_Color;
    if (color.a <= 0.0)
        discard;
    o_Color = color;
}
