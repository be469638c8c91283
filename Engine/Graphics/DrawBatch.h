#ifndef GW_GRAPHICS_DRAWBATCH_H
#define GW_GRAPHICS_DRAWBATCH_H

#include <Graphics/BlendingType.h>
#include <Graphics/Color.h>

#include <gr/FrameDamage.h>

#include <vector>

namespace gw
{

// The game screen's one batcher of textured triangles. Callers place
// vertices in their own frame; the batch turns them by its current
// transform on the CPU (a stack of 2-D affine transforms that stands in for
// OpenGL's model-view matrix, whose own value stays as the pass set it) and
// appends them to a fixed array with the current colour. Consecutive
// triangles that share a run key (texture, blending mode, texture
// environment, scissor box) form one run.
//
// Nothing is drawn while a pass collects: Flush (and End) draws every run
// with one glDrawArrays (triangles unindexed) straight from the batch's
// vertex array (client arrays, no buffer object bound), setting only the
// OpenGL state that changes from run to run. The driver has read the
// vertices when the draw calls return, so the array is filled again at once;
// nothing is uploaded or mapped, and the batch allocates nothing. End then
// puts back the defaults the rest of the game screen expects: no texture, no
// client arrays, buffers unbound, modulation, blending as the last run left
// it, scissor test off, colour white. Whoever changes OpenGL's matrices or
// target flushes the batch first.
//
// Main thread only; owned by the graphics device, whose OpenGL context it
// draws with.
class DrawBatch
{
public:
    // One vertex as OpenGL reads it: position, texture coordinates, colour.
    struct Vertex
    {
        float x, y;
        float u, v;
        float r, g, b, a;
    };

    enum
    {
        // Triangles are stored unindexed: three vertices each.
        VertexCapacity = 32768,
        IndexCapacity = 1,
        MaxDepth = 16
    };

    // How the texture is combined with the vertex colour: modulation, or the
    // interpolation texture × t + colour × (1 - t) with the texture's alpha.
    struct Environment
    {
        bool interpolate;
        float t;

        bool operator==(const Environment& o) const { return interpolate == o.interpolate && (!interpolate || t == o.t); }
        bool operator!=(const Environment& o) const { return !(*this == o); }
    };

    // The fixed-function state of a blending mode and of a texture
    // environment, set at once (the batch itself sets them only on change).
    static void ApplyBlending(BlendingType::Enum mode);
    static void ApplyEnvironment(const Environment& environment);

    // What the draws since ResetStats did: glDrawElements calls and distinct
    // textures drawn with.
    struct Stats
    {
        int drawCalls;
        int textures;
        int triangles;
    };

    DrawBatch();
    ~DrawBatch();
    DrawBatch(const DrawBatch&) = delete;
    DrawBatch& operator=(const DrawBatch&) = delete;

    // Starts a pass: identity transform, white, no scissor. A pass that is
    // already running goes on.
    void Begin();
    // Draws what is pending and puts OpenGL's defaults back.
    void End();
    bool Active() const { return m_active; }
    // Draws what is pending; within a pass the state stays set.
    void Flush();

    // The transform stack (angles in radians, counter-clockwise).
    void Push();
    void Pop();
    void Translate(float x, float y);
    void Rotate(float angle);
    void Scale(float x, float y);

    void SetColor(const Color& color) { m_color = color; }
    const Color& GetColor() const { return m_color; }

    // The key of what is added next; a change ends the pending run.
    void SetTexture(unsigned int texture);
    void SetBlending(BlendingType::Enum mode);
    void SetEnvironment(const Environment& environment);
    // Scissor box in window pixels, or none.
    void SetScissor(int x, int y, int w, int h);
    void ClearScissor();

    // `count` vertices at (x, y) with texture coordinates (u, v), read with
    // the given strides (bytes) from the arrays, and `indexCount` indices
    // into them; colours are the current colour, or from rgba bytes (red,
    // green, blue, alpha; with its own stride) when given.
    void AddTriangles(int count, const float* xy, int xyStride, const float* uv, int uvStride,
                      const unsigned char* rgba, int rgbaStride, int indexCount, const unsigned short* indices);
    // One quad from corners lower-left, lower-right, upper-left, upper-right.
    void AddQuad(const float (&xy)[8], const float (&uv)[8]);

    Stats GetStats() const { return m_stats; }
    void ResetStats();

    // Recording: a frame's drawing kept to be drawn later, at its place
    // among the rest of the frame (the context's queue), and compared with
    // the last frame's. While a recording is set, what a flush would draw
    // and what the device would clear is appended to it, each pass's runs
    // with the projection and model-view matrices OpenGL holds then; the
    // rest of the OpenGL state the runs need is in their keys. Drawing into
    // a texture target is never recorded (the device suspends the recording
    // while such a target is bound). The recording's arrays keep their
    // storage, so once they are large enough nothing is allocated per frame.
    class Recording;
    void StartRecording(Recording* recording);
    // Draws nothing: what is pending goes into the recording first.
    void StopRecording();
    bool IsRecording() const { return m_recording != nullptr && !m_suspended; }
    void SetRecordingSuspended(bool suspended);
    // A clear of the colour and depth buffers into the recording.
    void RecordClear(const Color& color);
    // Draws a recording as it was recorded into the bound target and puts
    // back OpenGL's defaults as End does (the matrices stay as its last pass
    // left them). No pass may be running. With a clip (framebuffer pixels),
    // its clears and runs change nothing outside it: every run's scissor box
    // is cut to it, and runs without one get it.
    void Draw(const Recording& recording, const gr::FrameBox* clip = nullptr);
    // Adds to damage where `now` draws differently from `last`, both drawn
    // with the viewport given (framebuffer pixels): the old and new bounds
    // of each triangle that differs, within its run's scissor box; a
    // triangle that draws nothing before and after (every corner's alpha 0,
    // blended by alpha or added, the texture modulated) is no damage. Where
    // the passes hold the same runs, triangles are compared in place; where a
    // pass's runs differ (triangles come or go), everything between the
    // passes' common start and common end. False when it cannot be told:
    // other texture pixels, another number of passes, a clear of another
    // colour, or other matrices (the camera moved).
    static bool Damage(const Recording& now, const Recording& last, const gr::FrameBox& viewport,
                       gr::FrameDamage& damage);

private:
    struct Affine
    {
        float a, b, c, d, tx, ty; // x' = a x + c y + tx, y' = b x + d y + ty
    };

    struct Key
    {
        unsigned int texture;
        int blending;
        Environment environment;
        bool scissor;
        int box[4];

        bool operator==(const Key& o) const;
    };

    struct Run
    {
        Key key;
        int firstIndex; // first vertex
        int indexCount; // vertices
    };

    enum
    {
        MaxRuns = 256,
        MaxCountedTextures = 16
    };

public:
    class Recording
    {
    public:
        // Empties the recording; its storage stays.
        void Clear();
        bool Empty() const { return m_steps.empty(); }
        // The same clears and runs, over the same texture pixels, with the
        // same matrices and vertices, bit for bit.
        bool operator==(const Recording& o) const;
        bool operator!=(const Recording& o) const { return !(*this == o); }
        int RunCount() const { return static_cast<int>(m_runs.size()); }

    private:
        friend class DrawBatch;
        struct Step
        {
            bool clear;
            float colour[4];
            float projection[16];
            float modelView[16];
            int firstRun;
            int runCount;
        };
        std::vector<Step> m_steps;
        std::vector<Run> m_runs;
        std::vector<Vertex> m_vertices;
        unsigned m_textureChanges = 0;
    };

private:
    bool MakeRoom(int vertices, int indices);
    void RecordRuns();
    void DrawRunList(const Run* runs, int runCount, const Vertex* vertices);
    void PutBackDefaults();
    void AddRun(int indexCount);
    void DrawRuns();
    void ApplyKey(const Key& key, bool force);
    // Sets the scissor a key asks for, cut to the clip of Draw.
    void ApplyScissor(const Key& key, bool force);
    // The triangles [from, to) of the runs, transformed by the matrix
    // (column-major, projection × model-view) and the viewport, added to
    // damage within their runs' scissor boxes; false when a vertex lies
    // behind the eye.
    static bool AddTriangles(const Run* runs, int runCount, const Vertex* vertices, int from, int to,
                             const float* matrix, const gr::FrameBox& viewport, gr::FrameDamage& damage);
    void CountTexture(unsigned int texture);

    Vertex* m_vertices;
    unsigned short* m_indices;
    int m_vertexCount;
    int m_indexCount;
    Run m_runs[MaxRuns];
    int m_runCount;

    Affine m_stack[MaxDepth];
    int m_depth;
    Color m_color;
    Key m_key;

    // What OpenGL is set to within the pass.
    bool m_glSet;
    Key m_glKey;
    bool m_glScissorOn;
    int m_glBox[4];
    // The clip of the recording Draw draws, null when none.
    const gr::FrameBox* m_clip;

    bool m_active;
    Stats m_stats;
    Recording* m_recording;
    bool m_suspended;
    unsigned int m_texturesSeen[MaxCountedTextures];
};

// A pass for the scope when none runs yet: drawing code that may be called
// on its own (tests, tools) or inside a caller's pass uses it.
class DrawBatchScope
{
public:
    explicit DrawBatchScope(DrawBatch& batch) : m_batch(batch), m_began(!batch.Active())
    {
        if (m_began)
            m_batch.Begin();
    }
    ~DrawBatchScope()
    {
        if (m_began)
            m_batch.End();
    }
    DrawBatchScope(const DrawBatchScope&) = delete;
    DrawBatchScope& operator=(const DrawBatchScope&) = delete;

private:
    DrawBatch& m_batch;
    bool m_began;
};

} // namespace gw

#endif
