R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;

void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);

    // Tile maps and clipping stencils drop the see-through texels.
    if (texColor.a <= CC_alpha_value)
        discard;

    gl_FragColor = texColor * v_fragmentColor;
}
)"
