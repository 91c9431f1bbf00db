// Display lists: the calls of fixedgl_state.h's Op recorded as commands and
// replayed through the layer's own entry points. A list's primitives keep
// which attributes they set, so a call fills the rest from the current
// values; large lists (the terrain blocks) are drawn from their own buffers.
#include "fixedgl_state.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

// Lists with more vertices than this stay on the GPU; smaller ones join the batch.
const int STATIC_LIST_VERTICES = 512;
// The most vertices 16-bit indices can name.
const size_t INDEXABLE_VERTICES = 65536;

// Vertices as keys, by their bytes.
struct VertexBytes {
    // Mixes each byte of the vertex into the running value in turn, xor then multiply, so a change
    // to any byte of any field changes what the hash reads.
    size_t operator()(const Vertex& v) const {
        uint64_t h = 14695981039346656037ull;
        const unsigned char* b = (const unsigned char*)&v;
        for (size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 1099511628211ull;
        return (size_t)h;
    }
    // Equality by memcmp agrees with the byte hash, as the map needs; it compares bits, so
    // vertices that differ only as 0.0 and -0.0 count as different.
    bool operator()(const Vertex& a, const Vertex& b) const {
        return memcmp(&a, &b, sizeof a) == 0;
    }
};

// ---------------------------------------------------------------- helpers

static void fillInherited(Vertex& v, int index, const int from[3]) {
    // A vertex placed before the first call that set an attribute in its primitive took that
    // attribute's compile-time value, so at replay it takes the current one instead. Example: from
    // = {5, 0, 5} on a 5-vertex primitive fills the normal and texcoord of every vertex and leaves
    // colour alone.
    const float(*current)[4] = layer.current;
    if (index < from[0]) memcpy(v.normal, current[NORMAL], sizeof v.normal);
    if (index < from[1]) memcpy(v.colour, current[COLOUR], sizeof v.colour);
    if (index < from[2]) memcpy(v.texcoord, current[TEXCOORD], sizeof v.texcoord);
}

// A list's vertices as the GPU keeps them: each one once, however often the
// list repeats it (a terrain strip's edge is the next strip's), so that the
// renderer shades it once; its triangles index those.
static void shareVertices(const List* list, std::vector<Vertex>& unique, std::vector<unsigned short>& indices) {
    // Maps each distinct vertex to its slot in unique; emplace inserts only the first occurrence,
    // so a repeat gets the slot already given.
    std::unordered_map<Vertex, unsigned short, VertexBytes, VertexBytes> seen;
    // place[i] is the unique slot of the list's i-th vertex. Example: vertices A B C B give unique
    // A B C and place 0 1 2 1. The caller keeps lists at 65536 vertices or fewer, so slots fit an
    // unsigned short.
    std::vector<unsigned short> place(list->vertices.size());
    for (size_t i = 0; i < list->vertices.size(); ++i) {
        const Vertex& v = list->vertices[i];
        auto found = seen.emplace(v, (unsigned short)unique.size());
        if (found.second) unique.push_back(v);
        place[i] = found.first->second;
    }
    // Indices keep their count and order and only change what they name, so each draw command's
    // firstIndex and indexCount still pick out its own triangles in the uploaded index buffer.
    indices.clear();
    for (unsigned int index : list->indices) indices.push_back(place[index]);
}

static void replayDraw(List* list, const Command& c) {
    const Vertex* v = &list->vertices[c.first];
    const int* from = c.explicitFrom;
    // Some attribute was first set after the first vertex, or never, so some vertices must take
    // the current value.
    bool inherits = from[0] > 0 || from[1] > 0 || from[2] > 0;
    // Each attribute is set either before the first vertex (0) or never (count or more), so in the
    // draw it is wholly the buffer's or wholly one current value; a change part-way, such as from
    // vertex 2 of 4, needs the per-vertex fill of the batch path.
    bool wholly = (from[0] == 0 || from[0] >= c.count) && (from[1] == 0 || from[1] >= c.count) &&
                  (from[2] == 0 || from[2] >= c.count);
    const Attribute kinds[3] = {NORMAL, COLOUR, TEXCOORD};
    // The queued batch is drawn first to keep draw order. List vertices are kept in object space,
    // so the model-view goes to the shader here, where batched ones were already carried to eye
    // space.
    if (list->buffer && (!inherits || wholly)) {
        drawBatch();
        sendUniforms();
        setMatrices(stackTop(0));
        pointAttributes(list->buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list->indexBuffer);
        // An attribute no vertex of the draw set comes from the current value.
        for (int k = 0; k < 3; ++k)
            if (from[k] >= c.count) {
                // kinds[k] is both the attribute location, bound to these Attribute values in
                // makeProgram, and the index into current.
                glDisableVertexAttribArray(kinds[k]);
                glVertexAttrib4fv(kinds[k], layer.current[kinds[k]]);
            }
        glDrawElements(GL_TRIANGLES, c.indexCount, GL_UNSIGNED_SHORT,
                       (void*)(c.firstIndex * sizeof(unsigned short)));
        noteDrawn(c.indexCount);
        // The batch and mask draws set all four arrays and expect them enabled, so the ones
        // switched off are turned back on.
        for (int k = 0; k < 3; ++k)
            if (from[k] >= c.count) glEnableVertexAttribArray(kinds[k]);
    } else {
        // The copy lets fillInherited change vertices without touching the list; batchTriangles
        // then carries them to eye space under the model-view current now.
        std::vector<Vertex>& scratch = layer.scratch;
        scratch.assign(v, v + c.count);
        if (inherits)
            for (int i = 0; i < c.count; ++i) fillInherited(scratch[i], i, from);
        std::vector<int>& triangles = layer.scratchIndices;
        triangles.resize(c.indexCount);
        // List indices are absolute into the list's vertices; subtracting first makes them index
        // this copy, so with first 40 index 42 becomes 2.
        for (int i = 0; i < c.indexCount; ++i) triangles[i] = (int)list->indices[c.firstIndex + i] - c.first;
        batchTriangles(scratch.data(), c.count, triangles.data(), c.indexCount);
    }
    // What the primitive set last stays current after it, as in GL.
    const Vertex& last = v[c.count - 1];
    // An attribute never set in the primitive (from at count or more) leaves current untouched;
    // sizes copy only the components each attribute has.
    const float* values[3] = {last.normal, last.colour, last.texcoord};
    const int sizes[3] = {3, 4, 2};
    for (int k = 0; k < 3; ++k)
        if (from[k] < c.count) memcpy(layer.current[kinds[k]], values[k], sizes[k] * sizeof(float));
}

// Declared ahead because runCommand and callList call each other for nested lists.
static void runCommand(List* list, const Command& c);

static void callList(GLuint name) {
    std::vector<List*>& lists = layer.lists;
    // Name 0, a name past those generated, and a deleted or never-ended name are all ignored.
    if (name == 0 || name >= lists.size() || !lists[name]) return;
    List* list = lists[name];
    // Commands replay through the public entry points; with no recording open and outside a
    // primitive, attribute calls write the current values directly.
    for (const Command& c : list->commands) runCommand(list, c);
}

static void runCommand(List* list, const Command& c) {
    switch (c.op) {
        case OP_ENABLE: fglEnable(c.a); break;
        case OP_DISABLE: fglDisable(c.a); break;
        case OP_COLOUR: fglColor4f(c.f[0], c.f[1], c.f[2], c.f[3]); break;
        case OP_NORMAL: fglNormal3f(c.f[0], c.f[1], c.f[2]); break;
        case OP_TEXCOORD: fglTexCoord2f(c.f[0], c.f[1]); break;
        case OP_MATERIAL: setMaterial(c.a, c.b, c.f); break;
        case OP_BIND: fglBindTexture(GL_TEXTURE_2D, c.a); break;
        case OP_TEXENV: fglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLint)c.a); break;
        case OP_TEXPARAM: fglTexParameteri(GL_TEXTURE_2D, c.a, (GLint)c.b); break;
        case OP_PUSH: fglPushMatrix(); break;
        case OP_POP: fglPopMatrix(); break;
        case OP_TRANSLATE: fglTranslatef(c.f[0], c.f[1], c.f[2]); break;
        case OP_ROTATE: fglRotatef(c.f[0], c.f[1], c.f[2], c.f[3]); break;
        case OP_SCALE: fglScalef(c.f[0], c.f[1], c.f[2]); break;
        case OP_DRAW: replayDraw(list, c); break;
        case OP_CALL: callList(c.a); break;
    }
}

static void deleteList(GLuint name) {
    std::vector<List*>& lists = layer.lists;
    // Frees the GPU buffers first when the list was uploaded, and leaves the slot null so the name
    // can be defined again by fglNewList.
    if (name == 0 || name >= lists.size() || !lists[name]) return;
    if (lists[name]->buffer) glDeleteBuffers(1, &lists[name]->buffer);
    if (lists[name]->indexBuffer) glDeleteBuffers(1, &lists[name]->indexBuffer);
    delete lists[name];
    lists[name] = nullptr;
}

void uploadLargeList(List* list) {
    size_t count = list->vertices.size();
    // Only lists of 513 to 65536 vertices get buffers: smaller ones go through the batch, and
    // larger ones could not be named by 16-bit indices. The test is on the raw count, before
    // sharing.
    if ((int)count <= STATIC_LIST_VERTICES || count > INDEXABLE_VERTICES) return;
    std::vector<Vertex> unique;
    std::vector<unsigned short> indices;
    if (fglShareVertices) {
        shareVertices(list, unique, indices);
    } else {
        unique = list->vertices;
        indices.assign(list->indices.begin(), list->indices.end());
    }
    // The list holds both buffer names from here until deleteList frees them.
    glGenBuffers(1, &list->buffer);
    glBindBuffer(GL_ARRAY_BUFFER, list->buffer);
    glBufferData(GL_ARRAY_BUFFER, unique.size() * sizeof(Vertex), unique.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &list->indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(unsigned short), indices.data(), GL_STATIC_DRAW);
}

// ---------------------------------------------------------------- operations

void record(Op op, GLenum a, GLenum b, const float* f, int n) {
    // Zeroed first, so fields a command does not use hold zero.
    Command c = {};
    c.op = op;
    c.a = a;
    c.b = b;
    if (f) memcpy(c.f, f, n * sizeof(float));
    layer.recording->commands.push_back(c);
}

void recordDraw(const std::vector<int>& triangles) {
    List* list = layer.recording;
    const std::vector<Vertex>& vertices = layer.primitiveVertices;
    Command c = {};
    c.op = OP_DRAW;
    // first and firstIndex are where this primitive's vertices and indices begin, since both are
    // appended at the end of the list.
    c.first = (int)list->vertices.size();
    c.count = (int)vertices.size();
    c.firstIndex = (int)list->indices.size();
    c.indexCount = (int)triangles.size();
    // An attribute never set inside the primitive (explicitFrom -1) is stored as count, meaning
    // every vertex inherits it.
    for (int k = 0; k < 3; ++k) c.explicitFrom[k] = layer.explicitFrom[k] < 0 ? c.count : layer.explicitFrom[k];
    list->vertices.insert(list->vertices.end(), vertices.begin(), vertices.end());
    for (int index : triangles) list->indices.push_back((unsigned int)(c.first + index));
    // Primitives that follow each other and set every attribute themselves
    // (a terrain block's strips) become one draw: each draw costs the
    // browser far more than its triangles.
    std::vector<Command>& commands = list->commands;
    bool own = c.explicitFrom[0] == 0 && c.explicitFrom[1] == 0 && c.explicitFrom[2] == 0;
    if (own && !commands.empty()) {
        Command& last = commands.back();
        bool lastOwn = last.explicitFrom[0] == 0 && last.explicitFrom[1] == 0 && last.explicitFrom[2] == 0;
        // Merging only extends the last command's counts: a draw command is last and only
        // recordDraw appends vertices, so its vertices end where these begin. Example: two
        // 10-vertex strips become one draw of count 20 from the first strip's first.
        if (last.op == OP_DRAW && lastOwn) {
            last.count += c.count;
            last.indexCount += c.indexCount;
            return;
        }
    }
    commands.push_back(c);
}

GLuint fglGenLists(GLsizei range) {
    start();
    // Names are slots in lists, handed out in order and never reused here: on an empty table range
    // 3 returns 1 for names 1 to 3, and a next range 2 returns 4.
    if (range <= 0) return 0;
    std::vector<List*>& lists = layer.lists;
    if (lists.empty()) lists.push_back(nullptr);  // name 0 is never a list
    GLuint first = (GLuint)lists.size();
    for (GLsizei i = 0; i < range; ++i) lists.push_back(nullptr);
    return first;
}

void fglNewList(GLuint list, GLenum) {
    start();
    // Ignored while another list records and for a name not generated; the mode argument is not
    // read.
    if (layer.recording || list == 0 || list >= layer.lists.size()) return;
    layer.recording = new List();
    layer.recording->buffer = layer.recording->indexBuffer = 0;
    layer.recordingName = list;
    // The compile copy starts from the current values; vertices placed before an attribute call
    // carry them until replay fills in the values current then.
    memcpy(layer.compiling, layer.current, sizeof layer.compiling);
}

void fglEndList() {
    if (!layer.recording) return;
    List* list = layer.recording;
    layer.recording = nullptr;
    uploadLargeList(list);
    // Any earlier list under this name is freed, buffers included, before the new one takes its
    // slot, so redefining a name replaces it.
    deleteList(layer.recordingName);
    layer.lists[layer.recordingName] = list;
}

void fglCallList(GLuint list) {
    start();
    // While recording, a call is kept as a command and runs only when the enclosing list is
    // called.
    if (layer.recording) return record(OP_CALL, list);
    callList(list);
}

void fglDeleteLists(GLuint list, GLsizei range) {
    start();
    // Each name in the range goes through deleteList, which skips names out of range or empty.
    for (GLsizei i = 0; i < range; ++i) deleteList(list + i);
}
