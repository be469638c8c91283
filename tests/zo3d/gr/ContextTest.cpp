/*
 * Exercises the gr layer through TestContext, which logs its scene calls and hands image decoding
 * to an onCreateImage hook. It checks sizes and screen points per orientation, statistics
 * counters, Rect and RenderState2D values, ContextObject locking through the Lock guard, Image
 * base defaults, the RenderScene guard, and createImage from paths and from app data. The file
 * tests count open descriptors before and after, so every path, including a hook that throws, must
 * close the file it opened.
 */
#include <support/TestContext.h>

#include <gr/Context.h>
#include <gr/ContextObject.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <io/AppDataInputStream.h>
#include <io/IOException.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using gr::Context;
using gr::ContextObject;
using test::TestContext;

namespace
{

TEST(Context, SizesAndScreenPointsFollowTheOrientation)
{
    struct Case
    {
        Context::OrientationType orientation;
        int width, height;
        int x, y;
    };
    // (10, 20) maps to (20, 320 - 10) in landscape, (320 - 10, 480 - 20) in flipped portrait and
    // (480 - 20, 10) in flipped landscape.
    const Case cases[] = {
        {Context::ORIENTATION_PORTRAIT, 320, 480, 10, 20},
        {Context::ORIENTATION_LANDSCAPE, 480, 320, 20, 310},
        {Context::ORIENTATION_PORTRAIT_FLIPPED, 320, 480, 310, 460},
        {Context::ORIENTATION_LANDSCAPE_FLIPPED, 480, 320, 460, 10},
    };
    for (const Case& c : cases)
    {
        // A fresh context for each case so that no orientation carries over.
        TestContext ctx;
        // A 320 x 480 portrait base; the landscape orientations swap width and height.
        ctx.reset(320, 480);
        ctx.setOrientation(c.orientation);
        EXPECT_EQ(c.width, ctx.width()) << c.orientation;
        EXPECT_EQ(c.height, ctx.height()) << c.orientation;
        int x = 10, y = 20;
        ctx.transformPointToScreen(x, y);
        EXPECT_EQ(c.x, x) << c.orientation;
        EXPECT_EQ(c.y, y) << c.orientation;
    }
}

TEST(Context, FreshContextHasZeroStatisticsAndNoShadowing)
{
    TestContext ctx;
    EXPECT_FALSE(ctx.isTextureShadowingEnabled());
    const Context::Statistics& s = ctx.statistics();
    const uint32_t all[] = {s.renderedFrames, s.renderedLines, s.renderedPoints, s.renderedTriangles,
                            s.renderedPrimitives, s.renderedImages, s.renderedImageFlushes,
                            s.allocatedTextureMemory, s.allocatedTextures, s.allocatedImageMemory,
                            s.allocatedImages};
    for (uint32_t v : all)
        EXPECT_EQ(0u, v);

    // Counters wrap instead of overflowing.
    ctx.statistics().renderedTriangles = 0xFFFFFFFFu;
    ctx.statistics().renderedTriangles += 2;
    EXPECT_EQ(1u, ctx.statistics().renderedTriangles);
    // USAGE_DYNAMIC is pinned to the value 4.
    EXPECT_EQ(4, Context::USAGE_DYNAMIC);
}

TEST(Rect, ConstructionSettersAndEquality)
{
    // Two arguments are width and height, placed at the origin.
    const gr::Rect r(5, 7);
    EXPECT_EQ(gr::Rect(0, 0, 5, 7), r);
    EXPECT_EQ(5, r.width());
    EXPECT_EQ(7, r.height());
    EXPECT_EQ(gr::Rect(0, 0, 0, 0), gr::Rect());

    const gr::Rect base(1, 2, 3, 4);
    gr::Rect a = base, b = base, c = base, d = base;
    a.setLeft(9);
    b.setTop(9);
    c.setRight(9);
    d.setBottom(9);
    EXPECT_EQ(gr::Rect(9, 2, 3, 4), a);
    EXPECT_EQ(gr::Rect(1, 9, 3, 4), b);
    EXPECT_EQ(gr::Rect(1, 2, 9, 4), c);
    EXPECT_EQ(gr::Rect(1, 2, 3, 9), d);
    // Each setter changes only its own edge, and both operators see that change.
    for (const gr::Rect& other : {a, b, c, d})
    {
        EXPECT_FALSE(base == other);
        EXPECT_TRUE(base != other);
    }
}

TEST(RenderState2D, Defaults)
{
    const gr::RenderState2D s;
    // The clip spans -32000 to 32000 on both axes; the rotation is the 2 x 2 identity.
    EXPECT_EQ(gr::Rect(-32000, -32000, 32000, 32000), s.clip);
    EXPECT_EQ(1.0f, s.rotation[0]);
    EXPECT_EQ(0.0f, s.rotation[1]);
    EXPECT_EQ(0.0f, s.rotation[2]);
    EXPECT_EQ(1.0f, s.rotation[3]);
    EXPECT_EQ(math::float2(0.0f, 0.0f), s.translation);
    EXPECT_EQ(math::float2(1.0f, 1.0f), s.scale);
    EXPECT_EQ(math::float2(0.0f, 0.0f), s.pivot);
    EXPECT_EQ(math::float2(0.0f, 0.0f), s.secondPivot);
    EXPECT_EQ(1.0f, s.alphaFactor);
    EXPECT_EQ(1.0f, s.auxFactor);
    uint32_t angleBits;
    // Compared bit by bit so that -0.0f, which equals 0.0f under ==, would fail.
    std::memcpy(&angleBits, &s.angle, sizeof angleBits);
    EXPECT_EQ(0u, angleBits);
    EXPECT_TRUE(s.auxFlag);
    EXPECT_EQ(1, s.auxValueA);
    EXPECT_EQ(5, s.auxValueB);

    // The context's own state is writable through the reference.
    TestContext ctx;
    ctx.getRenderState2D().alphaFactor = 0.5f;
    EXPECT_EQ(0.5f, ctx.getRenderState2D().alphaFactor);
    ctx.setRenderState2D(gr::RenderState2D());
    EXPECT_EQ(1.0f, ctx.getRenderState2D().alphaFactor);
}

/** A context object that records its lock calls and its destruction. */
class RecordingObject : public ContextObject
{
public:
    // Keeps a reference to the caller's vector, which has to outlive the object.
    RecordingObject(std::vector<std::string>& calls) : ContextObject(CLASSID_TEXTURE), m_calls(calls) {}
    ~RecordingObject() override { m_calls.push_back("destroyed"); }
    // Logs the lock type as its number, so LOCK_READ shows as "lock 1".
    void lock(LockType type) override { m_calls.push_back("lock " + std::to_string(type)); }
    void unlock() override { m_calls.push_back("unlock"); }

private:
    std::vector<std::string>& m_calls;
};

// Overrides nothing, so locking uses the ContextObject base versions.
class PlainObject : public ContextObject
{
public:
    PlainObject() : ContextObject(CLASSID_PALETTE) {}
};

TEST(ContextObject, BaseLocksAreNoOpsReportingReadWrite)
{
    lang::Ptr<PlainObject> obj = new PlainObject;
    EXPECT_EQ(ContextObject::CLASSID_PALETTE, obj->classId());
    {
        ContextObject::Lock lock(obj, ContextObject::LOCK_WRITE);
        // The base reports LOCK_READWRITE whatever type was asked for.
        EXPECT_EQ(ContextObject::LOCK_READWRITE, obj->locked());
    }
    EXPECT_EQ(3, ContextObject::LOCK_READWRITE);
    EXPECT_EQ(ContextObject::LOCK_READ | ContextObject::LOCK_WRITE, ContextObject::LOCK_READWRITE);
}

TEST(ContextObject, LockGuardLocksUnlocksAndHoldsAReference)
{
    std::vector<std::string> calls;
    lang::Ptr<RecordingObject> obj = new RecordingObject(calls);
    {
        ContextObject::Lock lock(obj, ContextObject::LOCK_READ);
        // The guard's own reference makes the count 2.
        EXPECT_EQ(2, obj->references());
        obj = nullptr; // the guard keeps it alive
        EXPECT_EQ((std::vector<std::string>{"lock 1"}), calls);
    }
    // Unlock runs before the guard drops the last reference, so destruction comes after it.
    EXPECT_EQ((std::vector<std::string>{"lock 1", "unlock", "destroyed"}), calls);
}

TEST(ContextObjectDeathTest, LockOnNullAsserts)
{
    // The backslashes escape the parenthesis for the death test's regular expression.
    EXPECT_DEATH(ContextObject::Lock(nullptr, ContextObject::LOCK_READ), "Assertion failed: obj \\(");
}

class PlainImage : public gr::Image
{
public:
    // Empty overrides, only so that Image can be instantiated.
    void draw(gr::Context*, float, float, int, int, int, int, float, float) override {}
    void draw(gr::Context*, float, float, float, float, const math::float2*) override {}
    void blt(int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const void*,
             const gr::SurfaceFormat&) override
    {
    }
    void clear() override {}
    int width() const override { return 1; }
    int height() const override { return 1; }
    gr::SurfaceFormat format() const override { return gr::SurfaceFormat(); }
    void getData(void**, int*) const override {}
};

TEST(Image, BaseHasNoTextureAndImageClass)
{
    lang::Ptr<PlainImage> image = new PlainImage;
    EXPECT_EQ(nullptr, image->getTexture());
    EXPECT_EQ(ContextObject::CLASSID_IMAGE, image->classId());
}

TEST(Context, RenderSceneBracketsTheSceneAndHoldsTheContext)
{
    lang::Ptr<TestContext> ctx = new TestContext;
    {
        // Construction logs beginScene and destruction endScene, and the guard holds a reference
        // to the context in between.
        Context::RenderScene scene(ctx);
        EXPECT_EQ(2, ctx->references());
        ctx->present();
    }
    EXPECT_EQ(1, ctx->references());
    EXPECT_EQ((std::vector<std::string>{"beginScene", "present", "endScene"}), ctx->log);

    // Hibernation is a no-op in the base.
    ctx->hibernateContext();
    ctx->resumeContext();
}

// Counts the entries of /proc/self/fd, including "." and ".." and the descriptor of the listing
// itself; tests only compare two counts, so these cancel. Without /proc it returns 0 and the
// comparisons hold trivially.
int openFileCount()
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (readdir(dir))
            ++n;
        closedir(dir);
    }
    return n;
}

/** A scratch folder with one small file in it, removed afterwards. */
class ImageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces XXXXXX in place, so tmpl then names the created folder.
        char tmpl[] = "/tmp/zo-gr-context-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        m_dir = tmpl;
        m_file = m_dir + "/picture.png";
        FILE* f = std::fopen(m_file.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        // 20 bytes, the count CreateImageHandsOverTheStreamAndClosesIt expects from available().
        std::fputs("not really a picture", f);
        std::fclose(f);
    }
    void TearDown() override
    {
        // The file goes first because rmdir removes only an empty folder.
        std::remove(m_file.c_str());
        rmdir(m_dir.c_str());
    }

    std::string m_dir;
    std::string m_file;
};

TEST_F(ImageFiles, CreateImageOfAMissingFileThrows)
{
    TestContext ctx;
    bool called = false;
    // The hook must not run for a file that does not exist.
    ctx.onCreateImage = [&](io::InputStream&, const lang::String&) -> gr::Image* {
        called = true;
        return nullptr;
    };
    const int before = openFileCount();
    EXPECT_THROW(ctx.createImage(lang::String((m_dir + "/missing.png").c_str())), io::IOException);
    EXPECT_FALSE(called);
    EXPECT_EQ(before, openFileCount());
}

TEST_F(ImageFiles, CreateImageHandsOverTheStreamAndClosesIt)
{
    TestContext ctx;
    std::string seenName;
    int available = -1;
    ctx.onCreateImage = [&](io::InputStream& in, const lang::String& name) -> gr::Image* {
        seenName = name.c_str();
        available = in.available();
        // The hook builds a 4 x 2 image through the same context and returns it as the result.
        return ctx.createImage(4, 2, 1, gr::SurfaceFormat::SURFACE_A8R8G8B8, nullptr);
    };
    const int before = openFileCount();
    lang::Ptr<gr::Image> image = ctx.createImage(lang::String(m_file.c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(4, image->width());
    EXPECT_EQ(m_file, seenName);
    EXPECT_EQ(20, available);
    EXPECT_EQ(before, openFileCount());

    // A reader that throws still gets its file closed.
    ctx.onCreateImage = [](io::InputStream&, const lang::String&) -> gr::Image* {
        throw std::runtime_error("bad picture");
    };
    EXPECT_THROW(ctx.createImage(lang::String(m_file.c_str())), std::runtime_error);
    EXPECT_EQ(before, openFileCount());
}

TEST_F(ImageFiles, CreateImageFromAppDataReadsBelowTheRoot)
{
    // The root path is shared by the whole process, so it is saved and put back at the end.
    const lang::String savedRoot = io::AppDataInputStream::rootPath();
    io::AppDataInputStream::setRootPath(lang::String(m_dir.c_str()));

    TestContext ctx;
    std::string seenName;
    ctx.onCreateImage = [&](io::InputStream&, const lang::String& name) -> gr::Image* {
        seenName = name.c_str();
        throw std::runtime_error("bad picture");
    };
    const int before = openFileCount();
    EXPECT_THROW(ctx.createImageFromAppData("picture.png"), std::runtime_error);
    // The hook gets the name as given, relative to the root.
    EXPECT_EQ("picture.png", seenName);
    EXPECT_EQ(before, openFileCount());
    // A missing file throws io::IOException before the hook is reached.
    EXPECT_THROW(ctx.createImageFromAppData("missing.png"), io::IOException);

    io::AppDataInputStream::setRootPath(savedRoot);
}

} // namespace
