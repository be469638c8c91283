// The game resources on the data folder the build makes from content/: the
// four pages load with their textures, the item page's frames are those of
// the shared frame table and size the item templates, and every item frame
// drawn by the sprite batcher into the render texture comes out upright,
// written as a picture beside the tests.

#include "GameScreen/GameResources.h"
#include "GameScreen/SpriteRenderer.h"
#include "Simulation/FrameTable.h"
#include "Simulation/GameParams.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>

#include <support/GameGraphicsTestSupport.h>
#include <support/SpritePageFiles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Takes the data folder from the ZO_BUNDLE environment variable when it is set, otherwise from the
// folder fixed at build time, so a run can point these tests at another bundle without rebuilding.
std::string BundleDir()
{
    const char* dir = std::getenv("ZO_BUNDLE");
    return dir != nullptr ? dir : ZO_BUNDLE_DIR;
}

std::string ItemFramesPath()
{
    // Reaches the frame table source in content/ from the test data folder, two levels up, so the
    // page in the built bundle can be compared with what it was made from.
    return std::string(ZO_TEST_DATA_DIR) + "/../../content/sprites/GameItems.frames";
}

std::vector<unsigned char> ReadFile(const std::string& path)
{
    // A missing or unopened file gives an empty vector rather than an error, so callers check the
    // size before reading a header.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The texel (x, y) of an uncompressed PVR file (rows from the image's top) as 0xAARRGGBB.
uint32_t PvrTexel(const std::vector<unsigned char>& file, int x, int y)
{
    // The width is the little-endian 32-bit value at byte 8 and the format is byte 16. Texel data
    // starts at byte 52, and rows are addressed as width texels each with no padding.
    const int width = file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24;
    const int type = file[16];
    const unsigned char* pixel = file.data() + 52;
    if (type == 0x12)
    {
        // Four bytes per texel, stored as R, G, B, A. They are reordered here so A goes in the top
        // byte, followed by R, G and B.
        const unsigned char* p = pixel + (static_cast<size_t>(y) * width + x) * 4;
        return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
    const unsigned char* p = pixel + (static_cast<size_t>(y) * width + x) * 2;
    const unsigned v = p[0] | p[1] << 8;
    // Two bytes per texel, holding four 4-bit channels R, G, B, A from the high nibble down.
    // Multiplying by 17 widens each channel to 8 bits, so 0xF becomes 255 and 0x8 becomes 136.
    if (type == 0x10)
        return ((v & 0xF) * 17) << 24 | ((v >> 12) * 17) << 16 | (((v >> 8) & 0xF) * 17) << 8 | ((v >> 4) & 0xF) * 17;
    // Any other format is read as 5-6-5 with full alpha, and each channel is scaled to 0..255 with
    // rounding. For example, red 31 gives (31*255+15)/31 = 255 and red 16 gives 4095/31 = 132.
    return 0xFF000000u | (((v >> 11) * 255 + 15) / 31) << 16 | ((((v >> 5) & 63) * 255 + 31) / 63) << 8 |
           ((v & 31) * 255 + 15) / 31;
}

class GameResourcesBundleTest : public test::GameGlTest
{
protected:
    // The game's scratch for texture files.
    test::GameDataScope data{4718592};
    // This reference is declared after data, so the scope is built before the reference binds to
    // its allocator.
    gw::SequentialAllocator& allocator = data.allocator;
};

TEST_F(GameResourcesBundleTest, LoadsThePagesAndTheRenderTexture)
{
    test::TestGameApp app(BundleDir());
    // The two widths cover both render texture sizes: 1024 for a 1024-wide screen and 512 for a
    // 960-wide one.
    for (int width : {1024, 960})
    {
        SCOPED_TRACE(width);
        gw::GameParams::NativeScreenWidth = width;
        gw::GameResources resources;
        resources.Load(allocator);
        for (const gw::SpritePage* page :
             {&resources.itemsPage, &resources.items2Page, &resources.foregroundPage, &resources.uiPage})
        {
            EXPECT_NE(0u, page->texture.name);
            EXPECT_GT(page->frames.count, 0);
        }
        EXPECT_EQ(width == 1024 ? 1024 : 512, resources.renderTexture.width);
        // renderTextureSize must agree with the texture actually created, because the drawing test
        // sizes its viewport and layout from it.
        EXPECT_EQ(resources.renderTexture.width, resources.renderTextureSize);

        // The item page is the shared frame table, and it sizes the templates.
        gw::CountedArrayStorage<gw::Frame, 256> table;
        std::string error;
        // Reads the item frames straight from content/ to compare with what Load read from the
        // bundle. The two must match index for index.
        ASSERT_TRUE(gw::FrameTableUtils::LoadFile(ItemFramesPath(), table, error)) << error;
        ASSERT_EQ(table.count, resources.itemsPage.frames.count);
        for (int i = 0; i < table.count; ++i)
        {
            const gw::Rect& a = table[i].rect;
            const gw::Rect& b = resources.itemsPage.frames[i].rect;
            // All four edges are compared exactly, so any rounding or reordering when the bundle
            // was built shows up as a failing frame index.
            EXPECT_TRUE(a.top == b.top && a.bottom == b.bottom && a.left == b.left && a.right == b.right)
                << "frame " << i;
        }
        // Templates from the page come out as those from the table.
        ASSERT_TRUE(gw::PhysicsObjectsUtils::CanInitializeTemplates(resources.itemsPage.frames));
        // Templates are first built from the table and their sizes kept, then rebuilt from the
        // loaded page. Equal sizes kind by kind show the page can stand in for the table. The
        // templates are global, so they stay as the page made them afterwards.
        gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(table);
        std::vector<float> sizes;
        for (const gw::PhysicsObject& t : gw::PhysicsObjectTemplates)
            sizes.push_back(t.size);
        gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(resources.itemsPage.frames);
        for (size_t kind = 0; kind < sizes.size(); ++kind)
            EXPECT_EQ(sizes[kind], gw::PhysicsObjectTemplates[kind].size) << "kind " << kind;
        // A nonzero size for one kind keeps an all-zero template set from passing the comparison
        // above.
        EXPECT_GT(gw::PhysicsObjectTemplates[gw::ItemType::BowlingBall].size, 0.f);

        // After Unload, every texture name must be 0 and the heap back at the fixture's start, so
        // nothing from the first width carries into the second.
        resources.Unload();
        EXPECT_EQ(0u, resources.itemsPage.texture.name);
        EXPECT_EQ(0u, resources.items2Page.texture.name);
        EXPECT_EQ(0u, resources.foregroundPage.texture.name);
        EXPECT_EQ(0u, resources.uiPage.texture.name);
        EXPECT_EQ(0u, resources.renderTexture.name);
        EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
    }
}

TEST_F(GameResourcesBundleTest, EveryItemFrameDrawsUprightIntoTheRenderTexture)
{
    test::TestGameApp app(BundleDir());
    gw::GameParams::NativeScreenWidth = 1024;
    gw::GameResources resources;
    resources.Load(allocator);
    const int size = resources.renderTextureSize;
    // The render texture is bound to a frame buffer so drawing goes into it. The test device is
    // expected to hand out 1 as the first id.
    resources.renderFrameBuffer = device->CreateFrameBuffer(resources.renderTexture);
    ASSERT_EQ(1, resources.renderFrameBuffer);
    // The viewport and the orthographic projection both span size pixels, so one unit is one
    // pixel, with the origin at the lower left.
    device->SetViewport(gw::Rect{0.f, static_cast<float>(size), 0.f, static_cast<float>(size)});
    device->Clear(gw::Color{0.f, 0.f, 0.f, 0.f});
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.f, static_cast<float>(size), 0.f, static_cast<float>(size), -1.f, 1.f);
    glMatrixMode(GL_MODELVIEW);
    // Nearest sampling makes each drawn pixel exactly one texel of the page, so the comparison
    // below only needs to allow for rounding.
    test::UseNearest(resources.itemsPage.texture);

    // Cells in rows from the top, tallest frames first, one pixel apart.
    const gw::CountedArray<gw::Frame>& frames = resources.itemsPage.frames;
    std::vector<int> order(frames.count);
    for (int i = 0; i < frames.count; ++i)
        order[i] = i;
    auto height = [&frames](int i) { return static_cast<int>(frames[i].rect.top - frames[i].rect.bottom); };
    auto width = [&frames](int i) { return static_cast<int>(frames[i].rect.right - frames[i].rect.left); };
    // Sorting by height, tallest first, keeps frames of similar height in the same row.
    // stable_sort keeps frames of equal height in index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return height(a) > height(b); });
    struct Cell
    {
        int frame, x, y; // upper-left corner, rows from the top
    };
    std::vector<Cell> cells;
    int x = 0, y = 0, rowHeight = 0;
    gw::CountedArrayStorage<gw::SpriteVertex, 256> vertices;
    gw::CountedArrayStorage<unsigned short, 384> indices;
    for (int frame : order)
    {
        // Wraps to a new row when the frame would cross the right edge. The next row starts one
        // pixel below the tallest frame of the row just finished.
        if (x + width(frame) > size)
        {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        ASSERT_LE(y + height(frame), size) << "the frames do not fit the render texture";
        // GL rows count from the bottom, so a cell whose top is y rows from the top has its lower
        // edge at size - y - height. With size 1024, y 0 and height 40, the quad spans 984 to
        // 1024.
        cells.push_back(Cell{frame, x, y});
        // The frame's lower-left corner sits at the cell's bottom.
        gw::SpriteRenderer::AddQuadWithAnchorPointWithScale(
            vertices, indices, frame, gw::Vec2{0.f, 0.f},
            gw::Vec2{static_cast<float>(x), static_cast<float>(size - y - height(frame))}, gw::Vec2{1.f, 1.f},
            resources.itemsPage, 1.f);
        // The batch so far is drawn once the vertex storage reaches capacity. The last, partial
        // batch is drawn after the loop.
        if (vertices.count == vertices.capacity)
            gw::SpriteRenderer::Render(vertices, indices, resources.itemsPage.texture, gw::BlendingType::Off, *device);
        x += width(frame) + 1;
        rowHeight = std::max(rowHeight, height(frame));
    }
    gw::SpriteRenderer::Render(vertices, indices, resources.itemsPage.texture, gw::BlendingType::Off, *device);

    // The render texture, top row first, as A8R8G8B8 words.
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    // glReadPixels gives rows bottom first as R, G, B, A bytes. Each row is therefore flipped with
    // size - 1 - row, and the bytes are reordered to match the word layout PvrTexel returns.
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> picture(static_cast<size_t>(size) * size);
    for (int row = 0; row < size; ++row)
    {
        for (int col = 0; col < size; ++col)
        {
            const unsigned char* p = &rgba[(static_cast<size_t>(size - 1 - row) * size + col) * 4];
            picture[static_cast<size_t>(row) * size + col] =
                static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        }
    }
    io::ByteArrayOutputStream out;
    img::ImageWriter::writePNG(&out, picture.data(), size, size, gr::SurfaceFormat::SURFACE_A8R8G8B8);
    {
        // The picture goes to the working folder for a person to inspect, and a failed write stops
        // the test.
        std::ofstream file("game_items_frames.png", std::ios::binary);
        file.write(reinterpret_cast<const char*>(out.buffer().data()), out.size());
        ASSERT_TRUE(file.good());
    }

    // Each cell holds its frame's pixels with the frame's top row at the top.
    const std::vector<unsigned char> pvr = ReadFile(BundleDir() + "/Common/Game/GameItems.pvr");
    // Guards the header reads and the 52-byte data offset in PvrTexel against a missing or
    // truncated file.
    ASSERT_GT(pvr.size(), 52u);
    for (const Cell& cell : cells)
    {
        const gw::Rect& r = frames[cell.frame].rect;
        int wrong = 0;
        for (int j = 0; j < height(cell.frame); ++j)
        {
            for (int i = 0; i < width(cell.frame); ++i)
            {
                // Row j of the cell, counted from the top, must hold file row r.bottom + j, where
                // the file also counts rows from its top. A frame drawn flipped shows up as
                // mismatches.
                const uint32_t expected = PvrTexel(pvr, static_cast<int>(r.left) + i, static_cast<int>(r.bottom) + j);
                const uint32_t drawn = picture[static_cast<size_t>(cell.y + j) * size + cell.x + i];
                // Mismatches are counted with a tolerance of 1 to allow for rounding between this
                // decode and the GPU's conversion, and each frame reports one failure rather than
                // one per pixel.
                if (!test::nearColour(expected, drawn, 1))
                    ++wrong;
            }
        }
        EXPECT_EQ(0, wrong) << "frame " << cell.frame;
    }
    // The default frame buffer is rebound before this one is destroyed. The id is then set back to
    // -1, the value a fresh GameResources holds, before Unload.
    device->SetFrameBuffer(0);
    device->DestroyFrameBuffer(resources.renderFrameBuffer);
    resources.renderFrameBuffer = -1;
    resources.Unload();
}

} // namespace
