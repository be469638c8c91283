// Item pictures of the bundle against the items' physics shapes: the item
// page read back as the game reads it, measured with the content tool's
// shape check (ItemShapes.h).

#include "ContentTestSupport.h"

#include <ItemShapes.h>

#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>
#include <Simulation/GameItem.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <set>

namespace
{

struct LoadedPage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::vector<std::vector<int>> frames;
    std::vector<std::string> names;
};

void loadItemPage(LoadedPage& page)
{
    const std::string text = test::readText(test::fs::path(ZO_CONTENT_DIR) / "sprites" / "GameItems.frames");
    gw::CountedArrayStorage<gw::Frame, 256> frames;
    std::string error;
    ASSERT_TRUE(gw::FrameTableUtils::Parse(text.data(), text.size(), frames, &page.names, error)) << error;
    for (int i = 0; i < frames.count; ++i)
    {
        const gw::Rect& r = frames[i].rect;
        page.frames.push_back({static_cast<int>(r.left), static_cast<int>(r.bottom), static_cast<int>(r.right - r.left),
                               static_cast<int>(r.top - r.bottom)});
    }
    test::RgbaPicture read = test::readRgba(test::bundleDir() / "Common/Game/GameItems.pvr", io::FILEFORMAT_PVR);
    page.width = read.width;
    page.height = read.height;
    page.rgba = std::move(read.rgba);
}

TEST(ContentItemShapes, EachItemsPictureOverlapsItsBodyByAnIntersectionOverUnionOf85Percent)
{
    LoadedPage loaded;
    loadItemPage(loaded);
    ASSERT_TRUE(contentc::SetUpItemTemplates(loaded.frames));
    contentc::ItemPage page;
    page.width = loaded.width;
    page.height = loaded.height;
    page.rgba = loaded.rgba.data();
    page.frames = loaded.frames;
    for (const contentc::ItemShapeCase& c : contentc::ItemShapeCases())
    {
        const contentc::ItemShapeMatch match = contentc::MeasureItemShape(c, page);
        EXPECT_GT(match.bodyPixels, 0) << c.name;
        EXPECT_GE(match.iou, 0.85) << c.name << ": body " << match.bodyPixels << " pixels, picture "
                                   << match.picturePixels;
    }
}

// Every kind a rope ties to shows where: a hook, balloon, bucket, doll,
// lamp, truck, helicopter and zip line each draw opaque art at each of their
// tie points (the bucket's handle reaches up to its point).
TEST(ContentItemShapes, EveryItemARopeTiesToIsDrawnAtItsTiePoint)
{
    LoadedPage loaded;
    loadItemPage(loaded);
    ASSERT_TRUE(contentc::SetUpItemTemplates(loaded.frames));
    contentc::ItemPage page{loaded.width, loaded.height, loaded.rgba.data(), loaded.frames};
    std::set<int> kinds;
    for (const contentc::ItemShapeCase& c : contentc::ItemShapeCases())
        for (const contentc::TiePointMatch& tie : contentc::MeasureTiePoints(c, page))
        {
            kinds.insert(c.kind);
            EXPECT_TRUE(tie.onPicture) << c.name << ": nothing drawn within " << contentc::TiePointReach
                                       << " pixels of its tie point " << tie.point << " at (" << tie.x << ", "
                                       << tie.y << ")";
        }
    const std::set<int> tiedTo = {gw::ItemType::Hook,  gw::ItemType::Balloon, gw::ItemType::Bucket,
                                  gw::ItemType::Doll,  gw::ItemType::Lamp,    gw::ItemType::Truck,
                                  gw::ItemType::Helicopter, gw::ItemType::ZipLine};
    EXPECT_EQ(tiedTo, kinds);

    // A bucket whose handle is drawn lower (its frame's top rows, the grip
    // and the bail's top, left empty) fails at its tie point.
    std::vector<uint8_t> lowered = loaded.rgba;
    const std::vector<int>& r = loaded.frames[26];
    for (int y = r[1]; y < r[1] + 24; ++y)
        for (int x = r[0]; x < r[0] + r[2]; ++x)
            lowered[(static_cast<size_t>(y) * loaded.width + x) * 4 + 3] = 0;
    page.rgba = lowered.data();
    for (const contentc::ItemShapeCase& c : contentc::ItemShapeCases())
        if (c.kind == gw::ItemType::Bucket)
        {
            const std::vector<contentc::TiePointMatch> ties = contentc::MeasureTiePoints(c, page);
            ASSERT_EQ(1u, ties.size());
            EXPECT_FALSE(ties[0].onPicture);
        }
}

TEST(ContentItemShapes, APictureOfTheFrameItsBodyDoesNotFillFailsTheMeasure)
{
    // The placeholder's way of drawing: the whole frame opaque. A ball's body
    // is a circle 0.9 of the frame's width across, well inside it, and the
    // balloon's neck reaches below its frame.
    LoadedPage loaded;
    loadItemPage(loaded);
    ASSERT_TRUE(contentc::SetUpItemTemplates(loaded.frames));
    std::vector<uint8_t> opaque(loaded.rgba.size(), 255);
    contentc::ItemPage page{loaded.width, loaded.height, opaque.data(), loaded.frames};
    for (const contentc::ItemShapeCase& c : contentc::ItemShapeCases())
    {
        if (std::string(c.name) == "soccer ball" || std::string(c.name) == "bucket")
        {
            EXPECT_LT(contentc::MeasureItemShape(c, page).iou, 0.85) << c.name;
        }
    }
}

TEST(ContentItemShapes, TheCasesAndMasksNameFramesOfThePageAndNoFrameIsBothMeasuredAndMasked)
{
    LoadedPage loaded;
    loadItemPage(loaded);
    auto masked = [](const std::string& name) {
        for (const std::string& prefix : contentc::ItemShapeMaskedPrefixes())
            if (name.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    };
    for (const contentc::ItemShapeCase& c : contentc::ItemShapeCases())
        for (const contentc::ItemPart& part : c.parts)
        {
            ASSERT_GE(part.frame, 0) << c.name;
            ASSERT_LT(part.frame, static_cast<int>(loaded.names.size())) << c.name;
            EXPECT_FALSE(masked(loaded.names[static_cast<size_t>(part.frame)]))
                << c.name << " measures the masked frame " << loaded.names[static_cast<size_t>(part.frame)];
        }
    for (const std::string& prefix : contentc::ItemShapeMaskedPrefixes())
    {
        bool names = false;
        for (const std::string& name : loaded.names)
            names = names || name.compare(0, prefix.size(), prefix) == 0;
        EXPECT_TRUE(names) << "the mask " << prefix << " names no frame";
    }
}

} // namespace
