// The layer's one shader pair, which lights, textures and fogs per vertex
// and fragment as the fixed pipeline does; the uniforms it reads, sent only
// when they change; and the bitmap text's masked quads drawn with it.
#include "fixedgl_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "glmatrix.h"

// Lights per vertex with one light: emission, scene ambient and light ambient times the material
// ambient, diffuse by the clamped cosine, and a specular term from the half vector between the
// light and a viewer along +z in eye space, added only on a lit face. With colour material the
// vertex colour stands for ambient and diffuse; alpha comes from diffuse. Flags arrive as floats
// compared with 0.5. Batched vertices come already in eye space under an identity model-view,
// whose normal matrix is identity too.
static const char* VERTEX_SHADER = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec4 aColour;
attribute vec2 aTexcoord;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform float uLighting, uColourMaterial, uNormalize;
uniform vec4 uLightAmbient, uLightDiffuse, uLightSpecular, uLightPosition, uSceneAmbient;
uniform vec4 uMatAmbient, uMatDiffuse, uMatSpecular, uMatEmission;
uniform float uShininess;
varying vec4 vColour;
varying vec2 vTexcoord;
varying float vFogDepth;
void main() {
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    gl_Position = uProjection * eye;
    vTexcoord = aTexcoord;
    vFogDepth = abs(eye.z);
    vColour = aColour;
    if (uLighting > 0.5) {
        vec4 ambient = uColourMaterial > 0.5 ? aColour : uMatAmbient;
        vec4 diffuse = uColourMaterial > 0.5 ? aColour : uMatDiffuse;
        vec3 n = uNormalMatrix * aNormal;
        if (uNormalize > 0.5) n = normalize(n);
        vec3 l = uLightPosition.w == 0.0 ? normalize(uLightPosition.xyz) : normalize(uLightPosition.xyz - eye.xyz);
        float nl = max(dot(n, l), 0.0);
        vec3 c = uMatEmission.rgb + ambient.rgb * uSceneAmbient.rgb + ambient.rgb * uLightAmbient.rgb
               + nl * diffuse.rgb * uLightDiffuse.rgb;
        if (nl > 0.0) {
            float nh = max(dot(n, normalize(l + vec3(0.0, 0.0, 1.0))), 0.0);
            float power = uShininess > 0.0 ? pow(nh, uShininess) : 1.0;
            c += power * uMatSpecular.rgb * uLightSpecular.rgb;
        }
        vColour = vec4(clamp(c, 0.0, 1.0), diffuse.a);
    }
}
)";

// Mask mode keeps the vertex colour and discards texels with alpha below 0.5. Otherwise texturing
// replaces or modulates, treating a texture without alpha as opaque. Fog is linear in eye depth:
// with start 10 and end 50, depth 30 gives f 0.5, half fog colour.
static const char* FRAGMENT_SHADER = R"(
uniform float uTexturing, uReplace, uTextureAlpha, uMask, uFog;
uniform sampler2D uSampler;
uniform float uFogStart, uFogEnd;
uniform vec4 uFogColour;
varying vec4 vColour;
varying vec2 vTexcoord;
varying float vFogDepth;
void main() {
    vec4 c = vColour;
    if (uMask > 0.5) {
        if (texture2D(uSampler, vTexcoord).a < 0.5) discard;
    } else if (uTexturing > 0.5) {
        vec4 t = texture2D(uSampler, vTexcoord);
        if (uTextureAlpha < 0.5) t.a = 1.0;
        c = uReplace > 0.5 ? vec4(t.rgb, uTextureAlpha > 0.5 ? t.a : c.a) : c * t;
    }
    if (uFog > 0.5) {
        float f = clamp((uFogEnd - vFogDepth) / (uFogEnd - uFogStart), 0.0, 1.0);
        c.rgb = mix(uFogColour.rgb, c.rgb, f);
    }
    gl_FragColor = c;
}
)";

// ---------------------------------------------------------------- helpers

static GLuint compile(GLenum kind, const char* body) {
#ifdef __EMSCRIPTEN__
    // GLSL ES sets no default float precision in fragment shaders, so WebGL needs one stated;
    // desktop GL takes GLSL 1.20. The header goes as a separate source string ahead of the body.
    const char* header = "precision highp float;\n";
#else
    const char* header = "#version 120\n";
#endif
    const char* sources[2] = {header, body};
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A failed compile is only logged; the shader is returned either way.
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "fixed-function shader: %s\n", log);
    }
    return shader;
}

// A uniform the compiler drops gets location -1; GL ignores uniform calls at -1, and unchanged
// never caches it.
static void findUniforms(Program& program) {
    GLuint p = program.id;
    program.modelView = glGetUniformLocation(p, "uModelView");
    program.projection = glGetUniformLocation(p, "uProjection");
    program.normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
    program.lighting = glGetUniformLocation(p, "uLighting");
    program.colourMaterial = glGetUniformLocation(p, "uColourMaterial");
    program.normalize = glGetUniformLocation(p, "uNormalize");
    program.lightAmbient = glGetUniformLocation(p, "uLightAmbient");
    program.lightDiffuse = glGetUniformLocation(p, "uLightDiffuse");
    program.lightSpecular = glGetUniformLocation(p, "uLightSpecular");
    program.lightPosition = glGetUniformLocation(p, "uLightPosition");
    program.sceneAmbient = glGetUniformLocation(p, "uSceneAmbient");
    program.matAmbient = glGetUniformLocation(p, "uMatAmbient");
    program.matDiffuse = glGetUniformLocation(p, "uMatDiffuse");
    program.matSpecular = glGetUniformLocation(p, "uMatSpecular");
    program.matEmission = glGetUniformLocation(p, "uMatEmission");
    program.shininess = glGetUniformLocation(p, "uShininess");
    program.texturing = glGetUniformLocation(p, "uTexturing");
    program.replace = glGetUniformLocation(p, "uReplace");
    program.textureAlpha = glGetUniformLocation(p, "uTextureAlpha");
    program.mask = glGetUniformLocation(p, "uMask");
    program.sampler = glGetUniformLocation(p, "uSampler");
    program.fog = glGetUniformLocation(p, "uFog");
    program.fogStart = glGetUniformLocation(p, "uFogStart");
    program.fogEnd = glGetUniformLocation(p, "uFogEnd");
    program.fogColour = glGetUniformLocation(p, "uFogColour");
}

// Each uniform sent costs the browser a command and the renderer a fresh
// upload before the next draw, so a value already there is not sent again.
static bool unchanged(GLint location, const float* value, int count) {
    // Keyed by location alone, which holds because the layer has one program. Locations outside
    // the cache always send. The first send of a location records it, and a later identical value
    // is skipped: fog end 50 sent twice calls glUniform1f once.
    UniformCache& cache = layer.uniforms;
    if (location < 0 || location >= CACHED_UNIFORMS) return false;
    if (cache.known[location] && memcmp(cache.values[location], value, count * sizeof(float)) == 0) return true;
    memcpy(cache.values[location], value, count * sizeof(float));
    cache.known[location] = true;
    return false;
}

static void uniform1(GLint location, float value) {
    if (!unchanged(location, &value, 1)) glUniform1f(location, value);
}

static void uniform4(GLint location, const float* value) {
    if (!unchanged(location, value, 4)) glUniform4fv(location, 1, value);
}

static void uniformMatrix4(GLint location, const float* value) {
    if (!unchanged(location, value, 16)) glUniformMatrix4fv(location, 1, GL_FALSE, value);
}

static void uniformMatrix3(GLint location, const float* value) {
    if (!unchanged(location, value, 9)) glUniformMatrix3fv(location, 1, GL_FALSE, value);
}

// Colour material as the shader takes it; the probe's copy of the layer can
// ignore it, one of the faults the picture test must catch.
static bool colourMaterialOn() {
#ifdef FIXEDGL_FAULTS
    if (fglFault == FGL_FAULT_COLOUR_UNLIT) return false;
#endif
    return layer.colourMaterial;
}

// ---------------------------------------------------------------- operations

void makeProgram() {
    Program& program = layer.program;
    // The program is created first; both shaders are compiled and attached to it before any link.
    program.id = glCreateProgram();
    glAttachShader(program.id, compile(GL_VERTEX_SHADER, VERTEX_SHADER));
    glAttachShader(program.id, compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER));
    // Attribute locations are bound before linking, where they take effect, to the Attribute
    // values that pointAttributes and replayDraw use.
    glBindAttribLocation(program.id, POSITION, "aPosition");
    glBindAttribLocation(program.id, NORMAL, "aNormal");
    glBindAttribLocation(program.id, COLOUR, "aColour");
    glBindAttribLocation(program.id, TEXCOORD, "aTexcoord");
    glLinkProgram(program.id);
    // The program is made current before glUniform1i, which sets the current program's uniforms;
    // the sampler reads texture unit 0.
    glUseProgram(program.id);
    findUniforms(program);
    glUniform1i(program.sampler, 0);
    // All four attribute arrays stay enabled from here, and replayDraw switches some off only for
    // one draw. The cache is emptied because none of its values are known to be in the new
    // program's uniforms.
    layer.vertexStream = layer.indexStream = Stream();
    glGenBuffers(1, &layer.vertexStream.buffer);
    glGenBuffers(1, &layer.indexStream.buffer);
    for (int a = 0; a < ATTRIBUTES; ++a) glEnableVertexAttribArray(a);
    layer.uniforms = UniformCache();
}

void start() {
    // Runs once, from the first entry point that needs GL: both matrix stacks start from identity,
    // and the viewport and scissor are read from the context as they are then.
    if (layer.started) return;
    layer.started = true;
    for (int m = 0; m < 2; ++m) mat4Identity(layer.stacks[m][0]);
    makeProgram();
    glGetIntegerv(GL_VIEWPORT, layer.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, layer.webgl.scissor);
}

void setMatrices(const float* modelView) {
    float normal[9];
    // The normal matrix is derived from every model-view given; the cache skips both sends when
    // the matrix repeats, as for consecutive batch draws with identity.
    mat4Normal(modelView, normal);
    uniformMatrix4(layer.program.modelView, modelView);
    uniformMatrix3(layer.program.normalMatrix, normal);
}

// Also takes the layer's program back: the native tests draw with Mesa's
// fixed pipeline in the same context between the layer's draws.
void sendUniforms() {
    const Program& program = layer.program;
    // The program is made current even when nothing changed. Only a stale cache, set by
    // changeState and the mask draw, runs the sends below, and each send still skips a value
    // already there.
    glUseProgram(program.id);
    if (!layer.uniforms.stale) return;
    layer.uniforms.stale = false;
    static const float sceneAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    // With lighting on but light 0 off the light's colours go as black, leaving emission and scene
    // ambient; uLighting and the light position follow regardless.
    bool lit = layer.lighting && layer.light0;
    uniformMatrix4(program.projection, stackTop(1));
    uniform1(program.lighting, layer.lighting ? 1.0f : 0.0f);
    uniform1(program.colourMaterial, colourMaterialOn() ? 1.0f : 0.0f);
    uniform1(program.normalize, layer.normalize ? 1.0f : 0.0f);
    static const float dark[4] = {0, 0, 0, 1};
    uniform4(program.lightAmbient, lit ? layer.lightAmbient : dark);
    uniform4(program.lightDiffuse, lit ? layer.lightDiffuse : dark);
    uniform4(program.lightSpecular, lit ? layer.lightSpecular : dark);
    uniform4(program.lightPosition, layer.lightPosition);
    uniform4(program.sceneAmbient, sceneAmbient);
    uniform4(program.matAmbient, layer.material.ambient);
    uniform4(program.matDiffuse, layer.material.diffuse);
    uniform4(program.matSpecular, layer.material.specular);
    uniform4(program.matEmission, layer.material.emission);
    uniform1(program.shininess, layer.material.shininess);
    Texture* t = boundTextureRecord();
    uniform1(program.texturing, texturingActive() ? 1.0f : 0.0f);
    uniform1(program.replace, layer.replaceMode ? 1.0f : 0.0f);
    uniform1(program.textureAlpha, t && t->alpha ? 1.0f : 0.0f);
    // Reset here because fglDrawMask sets it for its quad only.
    uniform1(program.mask, 0.0f);
    uniform1(program.fog, layer.fog ? 1.0f : 0.0f);
    uniform1(program.fogStart, layer.fogStart);
    uniform1(program.fogEnd, layer.fogEnd);
    uniform4(program.fogColour, layer.fogColour);
}

void pointAttributes(GLuint buffer, int first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(Vertex);
    // Offsets move by first whole vertices, so a batch streamed at position first is read from its
    // index 0: with first 100, index 0 names the stream's vertex 100, as drawBatch's indices
    // starting at 0 need.
    const uintptr_t at = (uintptr_t)first * stride;
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, stride, (void*)(at + offsetof(Vertex, position)));
    glVertexAttribPointer(NORMAL, 3, GL_FLOAT, GL_FALSE, stride, (void*)(at + offsetof(Vertex, normal)));
    glVertexAttribPointer(COLOUR, 4, GL_FLOAT, GL_FALSE, stride, (void*)(at + offsetof(Vertex, colour)));
    glVertexAttribPointer(TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride, (void*)(at + offsetof(Vertex, texcoord)));
}

void fglCurrentColor(GLfloat colour[4]) {
    // Copies the current colour, not the compile copy, so during recording it gives the value
    // outside the list.
    memcpy(colour, layer.current[COLOUR], 4 * sizeof(float));
}

void fglDrawMask(GLuint texture, float x, float y, float width, float height, float s0, float t0, float s1, float t1,
                 float z, const GLfloat colour[4]) {
    start();
    // Queued triangles are drawn first so they keep their place before the text.
    drawBatch();
    // Window pixels to clip space under an identity model-view.
    const int* viewport = layer.viewport;
    float toClip[16];
    mat4Identity(toClip);
    mat4Translate(toClip, -1.0f, -1.0f, 0.0f);
    // Composed as in GL, pixel x maps to (x - vx) * 2 / width - 1: with viewport 0, 0, 640, 480, x
    // 0 gives -1 and x 320 gives 0.
    mat4Scale(toClip, 2.0f / viewport[2], 2.0f / viewport[3], 1.0f);
    mat4Translate(toClip, (float)-viewport[0], (float)-viewport[1], 0.0f);
    float identity[16];
    mat4Identity(identity);
    // Window depth 0 to 1 becomes -1 to 1, z 0.5 giving 0; toClip leaves z as it is.
    float depth = 2.0f * z - 1.0f;
    Vertex corners[4];
    const float at[4][4] = {{x, y, s0, t0}, {x + width, y, s1, t0}, {x + width, y + height, s1, t1},
                            {x, y + height, s0, t1}};
    for (int i = 0; i < 4; ++i) {
        Vertex& v = corners[i];
        // Zeroing leaves the normal at zero, which the unlit quad never reads.
        memset(&v, 0, sizeof v);
        v.position[0] = at[i][0];
        v.position[1] = at[i][1];
        v.position[2] = depth;
        memcpy(v.colour, colour, 4 * sizeof(float));
        v.texcoord[0] = at[i][2];
        v.texcoord[1] = at[i][3];
    }
    // Corners run counter-clockwise in window space with y up, split into triangles 0-1-2 and
    // 0-2-3.
    const Vertex quad[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    // The layer's uniforms in full, then the quad's over them; the next draw
    // sends the layer's again.
    layer.uniforms.stale = true;
    sendUniforms();
    layer.uniforms.stale = true;
    // The overrides go through the cache, so the next full send sees the layer's values as
    // differing and sends them back.
    uniformMatrix4(layer.program.projection, toClip);
    setMatrices(identity);
    uniform1(layer.program.lighting, 0.0f);
    uniform1(layer.program.mask, 1.0f);
    // The mask texture is bound directly, without the layer's record, and the layer's binding is
    // put back after the draw.
    glBindTexture(GL_TEXTURE_2D, texture);
    pointAttributes(layer.vertexStream.buffer);
    // streamVertices binds the same stream buffer that pointAttributes set, and returns the first
    // vertex glDrawArrays starts from.
    glDrawArrays(GL_TRIANGLES, streamVertices(quad, 6), 6);
    glBindTexture(GL_TEXTURE_2D, layer.boundTexture);
}
