in vec2 v_Uv;
in vec4 v_Color;
in vec2 v_Canvas;
flat in vec4 v_Clip;

uniform sampler2D _MainTex;

out vec4 o_Color;

void main() {
    // Masks clip per pixel, so masked graphics share their draw calls with the rest.
    if (v_Canvas.x < v_Clip.x || v_Canvas.y < v_Clip.y || v_Canvas.x > v_Clip.z || v_Canvas.y > v_Clip.w)
        discard;
    vec4 color = texture(_MainTex, v_Uv) * v_Color;
    if (color.a <= 0.0)
        discard;
    o_Color = color;
}
