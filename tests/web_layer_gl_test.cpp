// The web build's fixed-function layer, run natively over Mesa beside Mesa's
// own fixed pipeline: GLU's matrices, display lists replayed by the layer
// against the same lists compiled by Mesa, and bitmap text placement.
#include <gtest/gtest.h>

// glUseProgram, to hand the context back to Mesa's fixed pipeline.
#define GL_GLEXT_PROTOTYPES 1

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdlib>
#include <vector>

#include "bitmaptext.h"
#include "fixedgl.h"
#include "gl_context.h"
#include "glmatrix.h"

// Two made-up glyphs, at codes 1 and 2, stand in for the font the web build
// generates.
static const unsigned char GLYPH_A[] = {0x82, 0x82, 0xFE, 0x82, 0x44, 0x44, 0x28, 0x10};
// Each glyph's fields are read in glBitmap's argument order: width, height, x origin, y origin and
// advance, then the rows of bits.
static const unsigned char GLYPH_B[] = {0xF0, 0x88, 0x88, 0xF0, 0x88, 0x88, 0xF0, 0x00};
static const BitmapGlyph A = {7, 8, 0.0f, 1.0f, 9.0f, GLYPH_A};
static const BitmapGlyph B = {5, 8, 1.0f, 2.0f, 6.5f, GLYPH_B};
// Index 0 is left empty and every index past 2 is zero-initialised. Code 0 is also TEXT's
// terminator, so it is never drawn.
const BitmapGlyph HELVETICA_18_GLYPHS[256] = {{}, A, B};
// Alternates the two glyphs. The loops over it stop at the terminating NUL, so four glyphs are
// drawn, advancing 9 + 6.5 + 9 + 6.5 = 31 pixels.
static const char TEXT[] = "\1\2\1\2";

namespace {

// The context opened in SetUp and every readFrame buffer use this size.
const int WIDTH = 320;
const int HEIGHT = 240;

// The GL entry points a scene is drawn with: Mesa's, or the layer's.
struct Gl {
    // MESA and LAYER fill these pointers by position, so their initialisers must list entries in
    // exactly this field order.
    void (*enable)(GLenum), (*disable)(GLenum), (*matrixMode)(GLenum), (*loadIdentity)();
    void (*pushMatrix)(), (*popMatrix)(), (*translate)(GLfloat, GLfloat, GLfloat);
    void (*rotate)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*perspective)(double, double, double, double);
    void (*lookAt)(double, double, double, double, double, double, double, double, double);
    void (*light)(GLenum, GLenum, const GLfloat*), (*material)(GLenum, GLenum, const GLfloat*);
    void (*materialf)(GLenum, GLenum, GLfloat), (*fogf)(GLenum, GLfloat), (*fogfv)(GLenum, const GLfloat*);
    void (*fogi)(GLenum, GLint);
    void (*begin)(GLenum), (*end)(), (*vertex)(GLfloat, GLfloat, GLfloat), (*normal)(GLfloat, GLfloat, GLfloat);
    void (*colour)(GLfloat, GLfloat, GLfloat, GLfloat), (*texCoord)(GLfloat, GLfloat);
    void (*genTextures)(GLsizei, GLuint*), (*bindTexture)(GLenum, GLuint);
    void (*texImage)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void (*texParameter)(GLenum, GLenum, GLint), (*texEnv)(GLenum, GLenum, GLint);
    GLuint (*genLists)(GLsizei);
    void (*newList)(GLuint, GLenum), (*endList)(), (*callList)(GLuint), (*deleteLists)(GLuint, GLsizei);
    void (*clear)(GLbitfield), (*flush)();
};

void mesaPerspective(double a, double b, double c, double d) {
    gluPerspective(a, b, c, d);
}
void mesaLookAt(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    gluLookAt(a, b, c, d, e, f, g, h, i);
}
void mesaColour(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    glColor4f(r, g, b, a);
}

// Here flush is glFinish, so Mesa has finished drawing before readFrame reads the frame. clear is
// listed, but the scene functions call glClear directly.
const Gl MESA = {glEnable, glDisable, glMatrixMode, glLoadIdentity, glPushMatrix, glPopMatrix, glTranslatef,
                 glRotatef, mesaPerspective, mesaLookAt, glLightfv, glMaterialfv, glMaterialf, glFogf, glFogfv,
                 glFogi, glBegin, glEnd, glVertex3f, glNormal3f, mesaColour, glTexCoord2f, glGenTextures,
                 glBindTexture, glTexImage2D, glTexParameteri, glTexEnvi, glGenLists, glNewList, glEndList,
                 glCallList, glDeleteLists, glClear, glFinish};
const Gl LAYER = {fglEnable, fglDisable, fglMatrixMode, fglLoadIdentity, fglPushMatrix, fglPopMatrix,
                  fglTranslatef, fglRotatef, fglPerspective, fglLookAt, fglLightfv, fglMaterialfv, fglMaterialf,
                  fglFogf, fglFogfv, fglFogi, fglBegin, fglEnd, fglVertex3f, fglNormal3f, fglColor4f,
                  fglTexCoord2f, fglGenTextures, fglBindTexture, fglTexImage2D, fglTexParameteri, fglTexEnvi,
                  fglGenLists, fglNewList, fglEndList, fglCallList, fglDeleteLists, fglClear, fglFlush};

// Pack alignment 1 keeps rows tight, so WIDTH * HEIGHT * 3 bytes is exactly enough for any width.
// Rows come back bottom row first.
std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> pixels(WIDTH * HEIGHT * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Returns the fraction, from 0 to 1, of pixels whose three channels each differ by at most levels.
// For example, with levels 3, (100, 50, 20) against (103, 48, 24) fails on blue. b is indexed by
// a's size, so the two frames must be the same length.
double shareWithin(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int levels) {
    int same = 0;
    for (size_t p = 0; p < a.size(); p += 3)
        same += abs(a[p] - b[p]) <= levels && abs(a[p + 1] - b[p + 1]) <= levels && abs(a[p + 2] - b[p + 2]) <= levels;
    return same / (a.size() / 3.0);
}

// The game's kind of state: a point light above the eye, colour material,
// normalised normals, linear fog, a modulated texture.
void setUpScene(const Gl& gl, GLuint* texture) {
    // The position has w = 1, which makes a point light.
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1}, diffuse[] = {0.3f, 0.3f, 0.3f, 1};
    const GLfloat specular[] = {0.5f, 0.5f, 0.5f, 1}, position[] = {0, 10000, 0, 1};
    const GLfloat fog[] = {0.15f, 0.66f, 0.87f, 1};
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.light(GL_LIGHT0, GL_AMBIENT, ambient);
    gl.light(GL_LIGHT0, GL_DIFFUSE, diffuse);
    gl.light(GL_LIGHT0, GL_SPECULAR, specular);
    // This is set while the modelview is still identity, so the position is taken in eye
    // coordinates and the light stays 10000 above the eye. Setting it after lookAt would place it
    // in the world instead.
    gl.light(GL_LIGHT0, GL_POSITION, position);
    for (GLenum cap : {GL_LIGHT0, GL_COLOR_MATERIAL, GL_LIGHTING, GL_FOG, GL_NORMALIZE, GL_DEPTH_TEST, GL_TEXTURE_2D})
        gl.enable(cap);
    // With culling off, the back of the box faces and the strip still draw.
    gl.disable(GL_CULL_FACE);
    // Linear fog leaves (120 - d) / 70 of a colour at eye distance d. Anything nearer than 50 is
    // unfogged, and anything beyond 120 takes the fog colour.
    gl.fogi(GL_FOG_MODE, GL_LINEAR);
    gl.fogfv(GL_FOG_COLOR, fog);
    gl.fogf(GL_FOG_START, 50.0f);
    gl.fogf(GL_FOG_END, 120.0f);
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    // The aspect is 320 / 240 = 1.333. The near plane at 1 and far plane at 200 enclose the whole
    // scene.
    gl.perspective(60.0, (double)WIDTH / HEIGHT, 1.0, 200.0);
    gl.matrixMode(GL_MODELVIEW);
    gl.lookAt(8, 18, 28, 0, 0, 0, 0, 1, 0);

    std::vector<unsigned char> texels(64 * 64 * 3);
    // Texels fall in the range 128 to 254, so a modulated colour keeps at least half its value.
    // For example, k = 4 gives 148 % 127 = 21, so the texel is 149.
    for (size_t k = 0; k < texels.size(); ++k) texels[k] = (unsigned char)(128 + (k * 37 % 127));
    gl.genTextures(1, texture);
    gl.bindTexture(GL_TEXTURE_2D, *texture);
    gl.texImage(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    // Only level 0 is given. With the default mipmapping min filter the texture would be
    // incomplete, so NEAREST is needed here.
    gl.texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.texParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Unbinds so that only the list's own bind attaches the texture.
    gl.bindTexture(GL_TEXTURE_2D, 0);
}

// A hill of quad strips with a colour and normal per vertex, a box whose
// faces give one normal for four vertices and take the caller's colour, and
// a strip drawn untextured.
void compileShapes(const Gl& gl, GLuint list, GLuint texture) {
    const GLfloat white[] = {1, 1, 1, 1};
    // Inside GL_COMPILE the calls are recorded, not run. The material and texture bind therefore
    // take effect at each callList.
    gl.newList(list, GL_COMPILE);
    gl.material(GL_FRONT, GL_SPECULAR, white);
    gl.materialf(GL_FRONT, GL_SHININESS, 20.0f);
    gl.bindTexture(GL_TEXTURE_2D, texture);
    gl.texEnv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Eight strips of 9 × 2 = 18 vertices each, with x and z running from -16 to 16 in steps of 4.
    for (int i = 0; i < 8; ++i) {
        gl.begin(GL_QUAD_STRIP);
        for (int j = 0; j <= 8; ++j)
            for (int k = 0; k < 2; ++k) {
                float x = (i + k) * 4.0f - 16.0f, z = j * 4.0f - 16.0f;
                float y = 3.0f * sinf(x * 0.2f) * cosf(z * 0.2f);
                // This is (-dy/dx, 1, -dy/dz) for the height above. It is not unit length;
                // GL_NORMALIZE rescales it.
                gl.normal(-0.6f * cosf(x * 0.2f) * cosf(z * 0.2f), 1.0f, 0.6f * sinf(x * 0.2f) * sinf(z * 0.2f));
                // Under colour material this colour feeds the lit material. At i = 0, j = 0 it is
                // (0.2, 0.7, 0.3).
                gl.colour(0.2f + i * 0.08f, 0.7f - j * 0.05f, 0.3f, 1.0f);
                // Coordinates span -1.6 to 1.6, so the 64 × 64 image repeats across the hill.
                gl.texCoord(x * 0.1f, z * 0.1f);
                gl.vertex(x, y, z);
            }
        gl.end();
    }
    // Texture 0 has no image, so the box and the strip that follow are drawn without texturing
    // even though GL_TEXTURE_2D stays enabled.
    gl.bindTexture(GL_TEXTURE_2D, 0);
    // No colour is set inside this primitive, so the box takes whatever colour was current before
    // callList. Each face's single normal applies to its four vertices, and the box is raised 6 in
    // y.
    gl.begin(GL_QUADS);
    const float faces[3][4][3] = {{{-2, 2, 2}, {2, 2, 2}, {2, 2, -2}, {-2, 2, -2}},
                                  {{-2, -2, 2}, {2, -2, 2}, {2, 2, 2}, {-2, 2, 2}},
                                  {{2, -2, 2}, {2, -2, -2}, {2, 2, -2}, {2, 2, 2}}};
    const float normals[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    for (int f = 0; f < 3; ++f) {
        gl.normal(normals[f][0], normals[f][1], normals[f][2]);
        for (int v = 0; v < 4; ++v) gl.vertex(faces[f][v][0], faces[f][v][1] + 6.0f, faces[f][v][2]);
    }
    gl.end();
    // Six vertices make four triangles, zigzagging between y = 8 and y = 11 at z = -16. Green
    // rises from 0 to 1 along the strip.
    gl.begin(GL_TRIANGLE_STRIP);
    for (int j = 0; j < 6; ++j) {
        gl.colour(1.0f, 0.2f * j, 0.1f, 1.0f);
        gl.vertex(-16.0f + j * 3.0f, 8.0f + (j % 2) * 3.0f, -16.0f);
    }
    gl.end();
    gl.endList();
}

// Builds and draws the whole scene through one entry-point set, calling the list twice. The second
// call is moved and rotated inside push/pop and coloured blue, so the box's two copies differ in
// colour.
std::vector<unsigned char> drawScene(const Gl& gl) {
    GLuint texture = 0;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setUpScene(gl, &texture);
    GLuint list = gl.genLists(1);
    compileShapes(gl, list, texture);
    gl.colour(0.9f, 0.5f, 0.2f, 1.0f);
    gl.callList(list);
    gl.pushMatrix();
    gl.translate(-20.0f, -5.0f, -30.0f);
    gl.rotate(35.0f, 0.3f, 1.0f, 0.1f);
    gl.colour(0.2f, 0.4f, 0.9f, 1.0f);
    gl.callList(list);
    gl.popMatrix();
    gl.flush();
    // The list was already drawn and flushed, so deleting it before the read leaves the frame
    // unchanged.
    gl.deleteLists(list, 1);
    std::vector<unsigned char> frame = readFrame();
    // The counter persists across calls, so DUMP=out writes out0.ppm, out1.ppm and so on. Rows are
    // written bottom row first, so the images come out upside down.
    static int dumped;
    if (getenv("DUMP")) {
        char name[256];
        snprintf(name, sizeof name, "%s%d.ppm", getenv("DUMP"), dumped++);
        FILE* f = fopen(name, "wb");
        fprintf(f, "P6 %d %d 255\n", WIDTH, HEIGHT);
        fwrite(frame.data(), 1, frame.size(), f);
        fclose(f);
    }
    // These are switched off so that the next scene or test starts unlit, unfogged and untextured.
    // Depth testing is left as it is.
    for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_TEXTURE_2D}) gl.disable(cap);
    glUseProgram(0);
    return frame;
}

// "N pixels in (x0, y0)-(x1, y1)" of the white pixels of a frame.
std::string inkBox(const std::vector<unsigned char>& frame) {
    int n = 0, x0 = WIDTH, y0 = HEIGHT, x1 = -1, y1 = -1;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (frame[(y * WIDTH + x) * 3] == 255) {
                ++n;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    char text[96];
    snprintf(text, sizeof text, "%d pixels in (%d, %d)-(%d, %d)", n, x0, y0, x1, y1);
    return text;
}

class WebLayerGl : public testing::Test {
   protected:
    void SetUp() override {
        // Tests are skipped, not failed, when no context can be opened.
        if (!openGlContext(WIDTH, HEIGHT)) GTEST_SKIP() << "no display";
    }
};

// The tolerance grows with the value. An expected 800 allows 0.0801; an expected 0 allows 1e-4.
void expectSameMatrix(const float* expected, const float* actual, const char* what) {
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(expected[k], actual[k], 1e-4f * (1.0f + fabsf(expected[k]))) << what << ", element " << k;
}

TEST_F(WebLayerGl, MatricesAreGlus) {
    // The third eye sits one unit from its centre with a tilted up vector.
    const double eyes[][9] = {{10, 25, 40, 0, 0, 0, 0, 1, 0}, {-300, 800, 120, 40, 310, -500, 0, 1, 0},
                              {1, 2, 3, 1, 2, 2, 0, 1, 0.3}};
    for (const double* e : eyes) {
        float mesa[16], ours[16];
        // Mesa and the mat4 functions apply the same chain in the same order. Both results are 16
        // column-major floats, compared element by element.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(3, -4, 5);
        gluLookAt(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
        glRotatef(33, 0.2f, 1, -0.4f);
        glScalef(2, 0.5f, 3);
        glGetFloatv(GL_MODELVIEW_MATRIX, mesa);
        mat4Identity(ours);
        mat4Translate(ours, 3, -4, 5);
        mat4LookAt(ours, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
        mat4Rotate(ours, 33, 0.2f, 1, -0.4f);
        mat4Scale(ours, 2, 0.5f, 3);
        expectSameMatrix(mesa, ours, "look-at chain");
    }
    // gluPerspective multiplies what is there rather than replacing it.
    float mesa[16], ours[16];
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(0.5f, 0, 0);
    gluPerspective(60.0, 4.0 / 3.0, 1.0, 2500.0);
    glGetFloatv(GL_PROJECTION_MATRIX, mesa);
    mat4Identity(ours);
    mat4Translate(ours, 0.5f, 0, 0);
    mat4Perspective(ours, 60.0, 4.0 / 3.0, 1.0, 2500.0);
    expectSameMatrix(mesa, ours, "perspective");
    // Restores identity projection and the modelview mode, so later tests start from there.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// The layer's replay of a list against Mesa's compiled list: lit with colour
// material and a point light, fogged, textured, with attributes given once
// for several vertices and colours inherited from outside the list.
TEST_F(WebLayerGl, ListReplayDrawsMesasFrame) {
    // Each call clears and rebuilds every piece of state, so the order of the two draws does not
    // leak into the comparison.
    std::vector<unsigned char> mesa = drawScene(MESA);
    std::vector<unsigned char> ours = drawScene(LAYER);
    int lit = 0;
    // Counts pixels whose channel sum exceeds 60, which separates them from the near-black clear
    // colour.
    for (size_t p = 0; p < mesa.size(); p += 3) lit += mesa[p] + mesa[p + 1] + mesa[p + 2] > 60;
    EXPECT_GT(lit, WIDTH * HEIGHT / 4) << "the scene should fill much of the frame";
    // At least 98% of pixels must agree within 3 levels on every channel.
    EXPECT_GE(shareWithin(mesa, ours, 3), 0.98);

    // Sets the layer's FGL_FAULT_COLOUR_UNLIT mode for one draw, then resets it before the check.
    // This shows the 0.9 threshold separates such a frame from Mesa's.
    fglFault = FGL_FAULT_COLOUR_UNLIT;
    std::vector<unsigned char> broken = drawScene(LAYER);
    fglFault = FGL_NO_FAULT;
    EXPECT_LT(shareWithin(mesa, broken, 3), 0.9) << "colours ignored under lighting must show";
}

// A primitive with more vertices than 16-bit indices can name: its last
// triangles, which cover the frame, must still be drawn from their own
// vertices, after tens of thousands of degenerate ones.
std::vector<unsigned char> drawHugePrimitive(const Gl& gl) {
    // 23000 triangles make 69000 vertices, so the six that follow sit at indices 69000 to 69005,
    // beyond 65535. The repeated point gives zero-area triangles that cover nothing.
    const int DEGENERATE = 23000;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_TEXTURE_2D}) gl.disable(cap);
    // With identity matrices the corners at ±1 are the corners of the frame.
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.begin(GL_TRIANGLES);
    gl.colour(1, 0, 0, 1);
    for (int k = 0; k < 3 * DEGENERATE; ++k) gl.vertex(-0.5f, -0.5f, 0);
    const float corners[2][3][2] = {{{-1, -1}, {1, -1}, {1, 1}}, {{-1, -1}, {1, 1}, {-1, 1}}};
    for (int t = 0; t < 2; ++t) {
        // The first triangle is (0.2, 0, 0.6) and the second (0.2, 0.9, 0.6).
        gl.colour(0.2f, 0.9f * t, 0.6f, 1);
        for (const float* c : corners[t]) gl.vertex(c[0], c[1], 0);
    }
    gl.end();
    gl.flush();
    std::vector<unsigned char> frame = readFrame();
    glUseProgram(0);
    return frame;
}

TEST_F(WebLayerGl, PrimitiveBeyondSixteenBitIndicesIsWhole) {
    // Depth testing is turned off because drawHugePrimitive does not disable it, and the two
    // triangles lie at equal depth.
    glDisable(GL_DEPTH_TEST);
    std::vector<unsigned char> mesa = drawHugePrimitive(MESA);
    // The first pixel read is from the bottom row, so this is x = 319, y = 0. It lies in the first
    // triangle, which has green 0 and blue 0.6 × 255 = 153.
    const unsigned char* lowerRight = &mesa[(WIDTH - 1) * 3];
    EXPECT_TRUE(lowerRight[1] == 0 && lowerRight[2] > 100) << "the last triangles should cover the frame";
    // Every pixel must match within one level.
    EXPECT_EQ(shareWithin(mesa, drawHugePrimitive(LAYER), 1), 1.0);
}

// glRasterPos and glBitmap: the same window position, validity and pixels.
TEST_F(WebLayerGl, TextLandsWhereGlBitmapPutsIt) {
    const float points[][3] = {{0, 5, 0}, {-7.3f, 2.25f, 4.1f}, {3, 12, -30}};
    float mesaRaster[2] = {0, 0};
    for (const float* p : points) {
        // The Mesa pass runs first. It fills mesaRaster and the static frame that the layer pass
        // compares against.
        for (int layer = 0; layer < 2; ++layer) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const Gl& gl = layer ? LAYER : MESA;
            gl.matrixMode(GL_PROJECTION);
            gl.loadIdentity();
            gl.perspective(60.0, (double)WIDTH / HEIGHT, 1.0, 200.0);
            gl.matrixMode(GL_MODELVIEW);
            gl.loadIdentity();
            gl.lookAt(10, 25, 40, 0, 0, 0, 0, 1, 0);
            gl.disable(GL_LIGHTING);
            gl.disable(GL_DEPTH_TEST);
            gl.colour(1, 1, 1, 1);
            float window[3];
            if (layer) {
                fglRasterPos3f(p[0], p[1], p[2]);
                // ASSERT ends the test here if the layer reports an invalid position.
                ASSERT_TRUE(fglRasterPosition(window));
                EXPECT_NEAR(window[0], mesaRaster[0], 1e-3f);
                EXPECT_NEAR(window[1], mesaRaster[1], 1e-3f);
                for (const char* c = TEXT; *c; ++c) fglBitmapCharacter(nullptr, *c);
                fglFlush();
            } else {
                glRasterPos3f(p[0], p[1], p[2]);
                float raster[4];
                glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
                mesaRaster[0] = raster[0];
                mesaRaster[1] = raster[1];
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // as freeglut draws its glyphs
                for (const char* c = TEXT; *c; ++c) {
                    const BitmapGlyph& g = HELVETICA_18_GLYPHS[(int)*c];
                    // The y advance is 0, so the glyphs run along one row.
                    glBitmap(g.width, g.height, g.xorig, g.yorig, g.xmove, 0, g.bits);
                }
                glFinish();
            }
            // Static, so the Mesa frame survives into the layer pass of the same point.
            static std::vector<unsigned char> mesa;
            if (!layer) {
                mesa = readFrame();
                continue;
            }
            std::vector<unsigned char> ours = readFrame();
            int ink = 0;
            // Counts bytes, not pixels. A white pixel adds 3, so more than 120 means more than 40
            // white pixels.
            for (unsigned char v : mesa) ink += v == 255;
            EXPECT_GT(ink, 3 * 40) << "the text should be drawn";
            EXPECT_TRUE(mesa == ours) << "text at (" << p[0] << ", " << p[1] << ", " << p[2] << "): " << inkBox(mesa)
                                      << " drawn by Mesa, " << inkBox(ours) << " by the layer";
            glUseProgram(0);
        }
    }
    // Behind the eye there is no valid raster position, and nothing is drawn.
    fglRasterPos3f(10, 25, 80);
    float window[3];
    EXPECT_FALSE(fglRasterPosition(window));
    glRasterPos3f(10, 25, 80);
    // Starts at 1, so the check passes only if Mesa writes 0.
    GLint valid = 1;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    EXPECT_EQ(valid, 0);
}

}  // namespace
