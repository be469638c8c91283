// Where a recorded frame differs from the last one: the damage that
// DrawBatch::Damage finds holds every pixel the change touches, so that the
// new frame drawn only inside it, over the old picture, shows exactly what
// the whole new frame shows; and it stays small where the change is small.
// Changes it cannot place (the camera, the clear, the pass count) answer
// false.

#include <Graphics/DrawBatch.h>

#include <gr/FrameDamage.h>

#include <support/EglTestContext.h>
#include <support/OnePixelTexture.h>

#include <GLES/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

const int kDamageSide = 128;

// One quad of a frame: its lower left corner, side, texture and scissor box (w 0: none).
struct DamageQuad
{
    float x, y, side;
    unsigned int texture;
    int box[4];
};

// What a frame is made of: the clear's colour, the pass's translation and its quads.
struct DamageFrame
{
    gw::Color clear;
    float shift;
    std::vector<DamageQuad> quads;
};

class DrawBatchDamage : public test::EglTest
{
protected:
    int surfaceWidth() const override { return kDamageSide; }
    int surfaceHeight() const override { return kDamageSide; }

    void SetUp() override
    {
        test::EglTest::SetUp();
        red = test::OnePixelTexture(0xFFFF0000u);
        blue = test::OnePixelTexture(0xFF0000FFu);
        white = test::OnePixelTexture(0xFFFFFFFFu);
    }

    void TearDown() override
    {
        const GLuint textures[3] = {red, blue, white};
        glDeleteTextures(3, textures);
        test::EglTest::TearDown();
    }

    void Record(const DamageFrame& frame, gw::DrawBatch::Recording& recording)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.0f, static_cast<float>(kDamageSide), 0.0f, static_cast<float>(kDamageSide), -1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(frame.shift, 0.0f, 0.0f);
        batch.StartRecording(&recording);
        batch.Begin();
        batch.RecordClear(frame.clear);
        for (const DamageQuad& q : frame.quads)
        {
            batch.SetTexture(q.texture);
            if (q.box[2] > 0)
                batch.SetScissor(q.box[0], q.box[1], q.box[2], q.box[3]);
            else
                batch.ClearScissor();
            const float xy[8] = {q.x, q.y, q.x + q.side, q.y, q.x, q.y + q.side, q.x + q.side, q.y + q.side};
            const float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
            batch.AddQuad(xy, uv);
        }
        batch.End();
        batch.StopRecording();
    }

    static std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> p(static_cast<size_t>(kDamageSide) * kDamageSide);
        glReadPixels(0, 0, kDamageSide, kDamageSide, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    static bool Inside(const gr::FrameDamage& damage, int x, int y)
    {
        for (int i = 0; i < damage.count(); ++i)
        {
            const gr::FrameBox& b = damage.box(i);
            if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)
                return true;
        }
        return false;
    }

    gw::DrawBatch batch;
    unsigned int red = 0, blue = 0, white = 0;
};

struct DamageRow
{
    const char* name;
    // Makes the second frame from the first.
    std::function<void(DamageFrame&)> change;
    bool placed;
    // At most this many pixels are damaged.
    long maxArea;
};

TEST_F(DrawBatchDamage, TheNewFrameDrawnOnlyInsideItsDamageShowsTheWholeNewFrame)
{
    const gw::Color grey{0.25f, 0.25f, 0.25f, 1.0f};
    // A large still quad, a small one that changes, one under a scissor box
    // and one more after them.
    const DamageFrame first{grey,
                            0.0f,
                            {{4.0f, 4.0f, 60.0f, white, {0, 0, 0, 0}},
                             {70.0f, 70.0f, 12.0f, red, {0, 0, 0, 0}},
                             {90.0f, 10.0f, 30.0f, blue, {96, 0, 10, 128}},
                             {40.0f, 100.0f, 10.0f, blue, {0, 0, 0, 0}}}};
    const DamageRow rows[] = {
        {"a small quad moves", [](DamageFrame& f) { f.quads[1].x += 20.0f; }, true, 2 * 20 * 20},
        {"a small quad gets another texture", [&](DamageFrame& f) { f.quads[1].texture = blue; }, true, 20 * 20},
        {"a quad moves under its scissor box, which holds the change",
         [](DamageFrame& f) { f.quads[2].y += 40.0f; }, true, 14 * 128},
        {"a quad comes at the end", [&](DamageFrame& f) { f.quads.push_back({100.0f, 100.0f, 8.0f, red, {0, 0, 0, 0}}); },
         true, 16 * 16},
        {"a quad goes from the middle", [](DamageFrame& f) { f.quads.erase(f.quads.begin() + 1); }, true, 20 * 20},
        {"the pass is moved", [](DamageFrame& f) { f.shift = 3.0f; }, false, 0},
        {"the clear has another colour", [](DamageFrame& f) { f.clear = gw::Color{0.5f, 0.0f, 0.0f, 1.0f}; }, false,
         0},
    };
    const gr::FrameBox viewport{0, 0, kDamageSide, kDamageSide};
    for (const DamageRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        DamageFrame second = first;
        row.change(second);
        gw::DrawBatch::Recording a, b;
        Record(first, a);
        Record(second, b);
        ASSERT_TRUE(b != a);
        gr::FrameDamage damage(kDamageSide, kDamageSide);
        ASSERT_EQ(row.placed, gw::DrawBatch::Damage(b, a, viewport, damage));
        if (!row.placed)
            continue;
        EXPECT_FALSE(damage.empty());
        EXPECT_LE(damage.area(), row.maxArea);
        // The large still quad's middle is left alone.
        EXPECT_FALSE(Inside(damage, 34, 34));

        // The new frame over the old picture, only inside the damage, then whole.
        glViewport(0, 0, kDamageSide, kDamageSide);
        batch.Draw(a);
        for (int i = 0; i < damage.count(); ++i)
            batch.Draw(b, &damage.box(i));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        const std::vector<uint32_t> partial = Pixels();
        batch.Draw(b);
        const std::vector<uint32_t> whole = Pixels();
        EXPECT_TRUE(partial == whole);
        // And a picture it does not start from shows through outside the damage: nothing else was drawn.
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < damage.count(); ++i)
            batch.Draw(b, &damage.box(i));
        uint32_t corner = 0;
        glReadPixels(34, 34, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &corner);
        EXPECT_EQ(0xFF00FF00u, corner);
    }
}

// A quad that draws nothing (every corner's alpha 0, blended by alpha or
// added, its texture modulated) may move and turn without damage, and the
// picture is indeed the same; under a blending or an environment where its
// colour or its texture still shows, the same move is damage.
TEST_F(DrawBatchDamage, MovesOfQuadsThatDrawNothingAreNoDamage)
{
    struct Row
    {
        const char* name;
        gw::BlendingType::Enum blending;
        bool interpolate;
        float alphaBefore;
        float alphaAfter;
        bool damaged;
    };
    const Row rows[] = {
        {"faded, added", gw::BlendingType::Additive, false, 0.0f, 0.0f, false},
        {"faded, blended by alpha", gw::BlendingType::Alpha, false, 0.0f, 0.0f, false},
        {"faded, premultiplied: its colour adds", gw::BlendingType::Premultiplied, false, 0.0f, 0.0f, true},
        {"faded, the texture's own alpha", gw::BlendingType::Additive, true, 0.0f, 0.0f, true},
        {"half faded", gw::BlendingType::Additive, false, 0.5f, 0.5f, true},
        {"fading out as it moves", gw::BlendingType::Alpha, false, 1.0f, 0.0f, true},
    };
    const gr::FrameBox viewport{0, 0, kDamageSide, kDamageSide};
    // A still grey quad, and a red quad at a place and an angle.
    auto record = [&](const Row& row, float x, float turn, float alpha, gw::DrawBatch::Recording& recording) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.0f, static_cast<float>(kDamageSide), 0.0f, static_cast<float>(kDamageSide), -1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        batch.StartRecording(&recording);
        batch.Begin();
        batch.RecordClear(gw::Color{0.25f, 0.25f, 0.25f, 1.0f});
        batch.SetTexture(white);
        batch.SetBlending(gw::BlendingType::Off);
        batch.SetEnvironment(gw::DrawBatch::Environment{false, 1.0f});
        batch.SetColor(gw::Color{0.5f, 0.5f, 0.5f, 1.0f});
        const float still[8] = {4.0f, 4.0f, 64.0f, 4.0f, 4.0f, 64.0f, 64.0f, 64.0f};
        const float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
        batch.AddQuad(still, uv);
        batch.SetTexture(red);
        batch.SetBlending(row.blending);
        batch.SetEnvironment(gw::DrawBatch::Environment{row.interpolate, 0.5f});
        batch.SetColor(gw::Color{1.0f, 1.0f, 1.0f, alpha});
        batch.Push();
        batch.Translate(x, 40.0f);
        batch.Rotate(turn);
        const float moving[8] = {-10.0f, -10.0f, 10.0f, -10.0f, -10.0f, 10.0f, 10.0f, 10.0f};
        batch.AddQuad(moving, uv);
        batch.Pop();
        batch.End();
        batch.StopRecording();
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        gw::DrawBatch::Recording a, b;
        record(row, 40.0f, 0.0f, row.alphaBefore, a);
        record(row, 60.0f, 0.7f, row.alphaAfter, b);
        ASSERT_TRUE(b != a);
        gr::FrameDamage damage(kDamageSide, kDamageSide);
        ASSERT_TRUE(gw::DrawBatch::Damage(b, a, viewport, damage));
        EXPECT_EQ(row.damaged, !damage.empty());

        glViewport(0, 0, kDamageSide, kDamageSide);
        batch.Draw(a);
        const std::vector<uint32_t> before = Pixels();
        for (int i = 0; i < damage.count(); ++i)
            batch.Draw(b, &damage.box(i));
        const std::vector<uint32_t> partial = Pixels();
        batch.Draw(b);
        const std::vector<uint32_t> whole = Pixels();
        EXPECT_TRUE(partial == whole);
        EXPECT_EQ(row.damaged, before != whole);
    }
}

// The boxes a frame's damage keeps: bounds grown to whole pixels and one
// more, boxes that meet or lie close made one, cut to the framebuffer, no
// more than four.
TEST(FrameDamageBoxes, BoundsBecomeFewBoxesThatHoldThem)
{
    gr::FrameDamage d(1000, 800);
    d.addBounds(10.2f, 20.7f, 30.0f, 40.0f);
    ASSERT_EQ(1, d.count());
    EXPECT_TRUE(d.box(0) == (gr::FrameBox{9, 19, 22, 22}));
    // Overlapping: one box.
    d.addBounds(25.0f, 25.0f, 50.0f, 50.0f);
    ASSERT_EQ(1, d.count());
    EXPECT_TRUE(d.box(0) == (gr::FrameBox{9, 19, 42, 32}));
    // Far away: a box of its own; beyond the framebuffer: cut.
    d.addBounds(900.0f, 700.0f, 1200.0f, 900.0f);
    ASSERT_EQ(2, d.count());
    EXPECT_TRUE(d.box(1) == (gr::FrameBox{899, 699, 101, 101}));
    // Outside: nothing; not finite: everything.
    d.addBounds(-50.0f, -50.0f, -20.0f, -20.0f);
    EXPECT_EQ(2, d.count());
    // Many far-apart boxes stay at most four, and hold every one.
    gr::FrameDamage many(1000, 800);
    const float xs[6] = {0.0f, 300.0f, 600.0f, 900.0f, 150.0f, 750.0f};
    for (int i = 0; i < 6; ++i)
        many.addBounds(xs[i], (i % 2) * 600.0f, xs[i] + 10.0f, (i % 2) * 600.0f + 10.0f);
    EXPECT_LE(many.count(), static_cast<int>(gr::FrameDamage::MAX_BOXES));
    for (int i = 0; i < 6; ++i)
    {
        const gr::FrameBox p{static_cast<int>(xs[i]) + 5, (i % 2) * 600 + 5, 1, 1};
        bool held = false;
        for (int k = 0; k < many.count(); ++k)
            held = held || many.box(k).intersection(p) == p;
        EXPECT_TRUE(held) << i;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    d.addBounds(nan, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(1, d.count());
    EXPECT_TRUE(d.box(0) == (gr::FrameBox{0, 0, 1000, 800}));
}

} // namespace
