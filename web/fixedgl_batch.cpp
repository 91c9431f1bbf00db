// Immediate mode and the batch: begin/end primitives become triangles, which
// are carried to eye space and queued, so that one draw sends everything
// between two changes of state; while a list records, they go to the list.
#include "fixedgl_state.h"

#include <algorithm>
#include <cstring>

#include "glmatrix.h"

// The vertex stream holds this many vertices, about two frames' batches,
// and grows for a batch that is larger; the index stream as many indices.
const size_t STREAM_ITEMS = 32768;
// The most vertices one batch may hold: WebGL 1 draws with 16-bit indices.
const size_t BATCH_VERTICES = 65536;

// A software renderer bins a frame's triangles in memory it frees once they
// are drawn. Flushed every so many, it draws them in parts, each part's
// memory few enough blocks for the browser's allocator to keep for the next
// instead of handing the pages back and faulting them in again.
const size_t FLUSH_INDICES = 12000;

bool fglStreamInPlace = true;
bool fglShareVertices = true;
bool fglFlushInParts = true;

// ---------------------------------------------------------------- helpers

static float (*attributes())[4] {
    return layer.recording ? layer.compiling : layer.current;
}

// Triangles of one primitive, as indices into its vertices, winding kept.
static void triangulate(GLenum mode, int count, std::vector<int>& out) {
    out.clear();
    switch (mode) {
        case GL_TRIANGLES:
            for (int i = 0; i + 2 < count; i += 3) out.insert(out.end(), {i, i + 1, i + 2});
            break;
        case GL_TRIANGLE_STRIP:
            for (int i = 0; i + 2 < count; ++i)
                if (i % 2 == 0)
                    out.insert(out.end(), {i, i + 1, i + 2});
                else
                    out.insert(out.end(), {i + 1, i, i + 2});
            break;
        case GL_TRIANGLE_FAN:
        case GL_POLYGON:
            for (int i = 1; i + 1 < count; ++i) out.insert(out.end(), {0, i, i + 1});
            break;
        case GL_QUADS:
            for (int i = 0; i + 3 < count; i += 4) out.insert(out.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
            break;
        case GL_QUAD_STRIP:
            for (int i = 0; i + 3 < count; i += 2) out.insert(out.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
            break;
        default:
            break;
    }
}

// While a list records, attributes set outside a primitive are commands of
// the list, and those inside it are noted with the first vertex that takes
// them; the current values stay as they were, for the list is only compiled.
static void setAttribute(Attribute kind, Op op, const float* value, int size) {
    start();
    if (layer.recording && !layer.inPrimitive) return record(op, 0, 0, value, 4);
    int& from = layer.explicitFrom[kind - NORMAL];
    if (layer.recording && from < 0) from = (int)layer.primitiveVertices.size();
    memcpy(attributes()[kind], value, size * sizeof(float));
}

// Each batch is written after the last in its stream, from the start again
// once it is full. Making a buffer for every batch costs the browser an
// allocation each time, and a software renderer its pages.
static int streamInto(Stream& stream, GLenum target, const void* items, size_t count, size_t size) {
    glBindBuffer(target, stream.buffer);
    if (!fglStreamInPlace) {
        glBufferData(target, count * size, items, GL_STREAM_DRAW);
        stream.capacity = 0;  // that replaced the stream's storage
        return 0;
    }
    if (stream.used + count > stream.capacity) {
        if (count > stream.capacity) {
            stream.capacity = std::max(STREAM_ITEMS, count);
            glBufferData(target, stream.capacity * size, nullptr, GL_DYNAMIC_DRAW);
        }
        stream.used = 0;
    }
    size_t first = stream.used;
    glBufferSubData(target, first * size, count * size, items);
    stream.used += count;
    return (int)first;
}

// One vertex carried to eye space; w stays 1, for the fixed pipeline divides
// by it only for clipping.
static Vertex toEye(const Vertex& v, const float* modelView, const float normal[9]) {
    Vertex out = v;
    const float p[4] = {v.position[0], v.position[1], v.position[2], 1.0f};
    float e[4];
    mat4Transform(modelView, p, e);
    memcpy(out.position, e, sizeof out.position);
    const float* n = v.normal;
    for (int r = 0; r < 3; ++r) out.normal[r] = normal[r] * n[0] + normal[3 + r] * n[1] + normal[6 + r] * n[2];
    return out;
}

// ---------------------------------------------------------------- operations

void noteDrawn(size_t indices) {
    layer.drawnSinceFlush += indices;
    if (!fglFlushInParts || layer.drawnSinceFlush < FLUSH_INDICES) return;
    glFlush();
    layer.drawnSinceFlush = 0;
}

int streamVertices(const Vertex* v, int count) {
    return streamInto(layer.vertexStream, GL_ARRAY_BUFFER, v, count, sizeof(Vertex));
}

// A vertex that triangles share is sent and shaded once, not once for each
// of them.
void drawBatch() {
    std::vector<Vertex>& batch = layer.batch;
    if (batch.empty()) return;
    float identity[16];
    mat4Identity(identity);
    sendUniforms();
    setMatrices(identity);
    int first = streamVertices(batch.data(), (int)batch.size());
    if (fglShareVertices) {
        std::vector<unsigned short>& indices = layer.batchIndices;
        pointAttributes(layer.vertexStream.buffer, first);
        int firstIndex = streamInto(layer.indexStream, GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size(),
                                    sizeof(unsigned short));
        glDrawElements(GL_TRIANGLES, (GLsizei)indices.size(), GL_UNSIGNED_SHORT,
                       (void*)(firstIndex * sizeof(unsigned short)));
        noteDrawn(indices.size());
        indices.clear();
    } else {
        pointAttributes(layer.vertexStream.buffer);
        glDrawArrays(GL_TRIANGLES, first, (GLsizei)batch.size());
        noteDrawn(batch.size());
    }
    batch.clear();
}

void changeState() {
    drawBatch();
    layer.uniforms.stale = true;
}

void batchTriangles(const Vertex* v, int count, const int* triangles, int indexCount) {
    std::vector<Vertex>& batch = layer.batch;
    if (fglShareVertices && (size_t)count > BATCH_VERTICES) {
        // Too many for 16-bit indices: one triangle at a time.
        const int corners[3] = {0, 1, 2};
        for (int k = 0; k + 2 < indexCount; k += 3) {
            const Vertex t[3] = {v[triangles[k]], v[triangles[k + 1]], v[triangles[k + 2]]};
            batchTriangles(t, 3, corners, 3);
        }
        return;
    }
    if (fglShareVertices && batch.size() + count > BATCH_VERTICES) drawBatch();
    const float* modelView = stackTop(0);
    float normal[9];
    mat4Normal(modelView, normal);
    if (!fglShareVertices) {
        for (int k = 0; k < indexCount; ++k) batch.push_back(toEye(v[triangles[k]], modelView, normal));
        return;
    }
    size_t at = batch.size();
    for (int i = 0; i < count; ++i) batch.push_back(toEye(v[i], modelView, normal));
    for (int k = 0; k < indexCount; ++k) layer.batchIndices.push_back((unsigned short)(at + triangles[k]));
}

void fglBegin(GLenum mode) {
    start();
    layer.primitive = mode;
    layer.inPrimitive = true;
    layer.primitiveVertices.clear();
    layer.explicitFrom[0] = layer.explicitFrom[1] = layer.explicitFrom[2] = -1;
}

void fglEnd() {
    layer.inPrimitive = false;
    std::vector<int> triangles;
    triangulate(layer.primitive, (int)layer.primitiveVertices.size(), triangles);
    if (triangles.empty()) return;
    if (layer.recording) return recordDraw(triangles);
    const std::vector<Vertex>& vertices = layer.primitiveVertices;
    batchTriangles(vertices.data(), (int)vertices.size(), triangles.data(), (int)triangles.size());
}

void fglVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!layer.inPrimitive) return;
    Vertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    float(*from)[4] = attributes();
    memcpy(v.normal, from[NORMAL], sizeof v.normal);
    memcpy(v.colour, from[COLOUR], sizeof v.colour);
    memcpy(v.texcoord, from[TEXCOORD], sizeof v.texcoord);
    layer.primitiveVertices.push_back(v);
}

void fglNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    const float v[4] = {x, y, z, 0};
    setAttribute(NORMAL, OP_NORMAL, v, 3);
}

void fglNormal3fv(const GLfloat* v) {
    fglNormal3f(v[0], v[1], v[2]);
}

void fglColor3f(GLfloat r, GLfloat g, GLfloat b) {
    fglColor4f(r, g, b, 1.0f);
}

void fglColor3fv(const GLfloat* v) {
    fglColor4f(v[0], v[1], v[2], 1.0f);
}

void fglColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    const float v[4] = {r, g, b, a};
    setAttribute(COLOUR, OP_COLOUR, v, 4);
}

void fglTexCoord2f(GLfloat s, GLfloat t) {
    const float v[4] = {s, t, 0, 1};
    setAttribute(TEXCOORD, OP_TEXCOORD, v, 2);
}

void fglTexCoord2fv(const GLfloat* v) {
    fglTexCoord2f(v[0], v[1]);
}
