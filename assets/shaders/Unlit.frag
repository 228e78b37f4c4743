in vec2 v_Uv;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Color;

out vec4 o_Color;

void main() {
    o_Color = texture(_MainTex, v_Uv) * _Color * v_Color;
}
