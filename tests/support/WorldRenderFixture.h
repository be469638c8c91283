#ifndef TESTS_SUPPORT_WORLDRENDERFIXTURE_H
#define TESTS_SUPPORT_WORLDRENDERFIXTURE_H

// The game screen's world renderer on headless Mesa: sprite pages made from
// the content's frame tables with every frame painted one solid colour of
// its own (red = frame index, green = 255 - index, blue = the page's tag), a
// graphics device whose slot 0 is the pbuffer, the game parameters of a
// 1024 x 768 native screen without letterbox, and the projection of a world
// point to the pixel it lands on under the current matrices. Also a busy
// level for frame-hygiene checks and the benchmark: about 120 items of mixed
// kinds with their bodies (set-up physics), two ropes, goal markers, a
// sparkle and the level-completed confetti running.

#include <support/EglTestContext.h>
#include <support/GameGraphicsTestSupport.h>
#include <support/ScreenParamsScope.h>

#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/LevelCompletedEffect.h>
#include <GameScreen/SpritePage.h>
#include <GameScreen/VisualWorldState.h>
#include <GameScreen/Rendering/GameRenderState.h>
#include <Graphics/GraphicsDevice.h>
#include <Graphics/Texture.h>
#include <Simulation/FrameTable.h>
#include <Simulation/GameParams.h>
#include <Simulation/Goal.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>

#include <GLES/gl.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace test
{

enum PageTag : uint8_t
{
    ItemsTag = 0x40,
    Items2Tag = 0x80,
    UiTag = 0xC0,
    BackgroundTag = 0x20,
    ForegroundTag = 0x10,
};

// The shelf's frame on the item page.
constexpr int ShelfFrame = 112;

/** The fixture colour of a frame as 0xAARRGGBB. */
inline uint32_t FrameColour(int frame, uint8_t tag)
{
    return 0xFF000000u | static_cast<uint32_t>(frame & 0xFF) << 16 | static_cast<uint32_t>(255 - (frame & 0xFF)) << 8 |
           tag;
}

/** <repo>/content/sprites/<name>, found from this header's path. */
inline std::string ContentSpritesPath(const std::string& name)
{
    const std::string here = __FILE__;
    const std::string marker = "/tests/support/";
    const size_t at = here.rfind(marker);
    const std::string root = at == std::string::npos ? std::string(".") : here.substr(0, at);
    return root + "/content/sprites/" + name;
}

inline int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

/**
 * Loads a content frame table into the page and makes its texture, every
 * frame one solid colour (FrameColour); frames listed as translucent get
 * alpha 128 with premultiplied colour. An empty result means success.
 */
inline std::string MakeFixturePage(gw::SpritePage& page, const std::string& framesFile, uint8_t tag,
                                   const std::set<int>& translucent = {})
{
    page.frames.clear();
    std::string error;
    if (!gw::FrameTableUtils::LoadFile(ContentSpritesPath(framesFile), page.frames, error))
        return error;
    int w = 1, h = 1;
    for (int i = 0; i < page.frames.count; ++i)
    {
        const gw::Rect& r = page.frames[i].rect;
        w = std::max(w, static_cast<int>(r.right));
        h = std::max(h, static_cast<int>(r.top));
    }
    w = PowerOfTwoAtLeast(w);
    h = PowerOfTwoAtLeast(h);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0);
    for (int i = 0; i < page.frames.count; ++i)
    {
        const gw::Rect& r = page.frames[i].rect;
        const uint32_t c = FrameColour(i, tag);
        unsigned char rgba[4] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                 static_cast<unsigned char>(c), 255};
        if (translucent.count(i) != 0)
        {
            for (int k = 0; k < 3; ++k)
                rgba[k] = static_cast<unsigned char>(rgba[k] * 128 / 255);
            rgba[3] = 128;
        }
        for (int y = static_cast<int>(r.bottom); y < static_cast<int>(r.top); ++y)
            for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x)
                std::memcpy(&pixels[(static_cast<size_t>(y) * w + x) * 4], rgba, 4);
    }
    LoadPvr(page.texture, MakePvr(0x12, w, h, pixels));
    if (page.texture.name == 0)
        return "the fixture texture of " + framesFile + " (" + std::to_string(w) + " x " + std::to_string(h) +
               ") did not load";
    UseNearest(page.texture);
    return std::string();
}

/** A w x h texture of one colour (0xAARRGGBB). */
inline void MakeSolidTexture(gw::Texture& texture, int w, int h, uint32_t colour)
{
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i)
    {
        pixels.push_back(static_cast<unsigned char>(colour >> 16));
        pixels.push_back(static_cast<unsigned char>(colour >> 8));
        pixels.push_back(static_cast<unsigned char>(colour));
        pixels.push_back(static_cast<unsigned char>(colour >> 24));
    }
    LoadPvr(texture, MakePvr(0x12, w, h, pixels));
    UseNearest(texture);
}

/** Item sizes of the content's frame table, as every other test sizes them. */
inline std::string InitTemplatesFromContentFrames()
{
    static gw::CountedArrayStorage<gw::Frame, 256> frames;
    static bool done = false;
    if (done)
        return std::string();
    std::string error;
    if (!gw::FrameTableUtils::LoadFile(ContentSpritesPath("GameItems.frames"), frames, error))
        return error;
    if (!gw::PhysicsObjectsUtils::CanInitializeTemplates(frames))
        return "the content's item frames cannot size the templates";
    gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(frames);
    done = true;
    return std::string();
}

/** Game parameters of the fixtures; the previous values come back on destruction. */
struct GameParamsScope : ScreenParamsScope
{
    explicit GameParamsScope(int newOrientation)
    {
        gw::GameParams::NativeScreenWidth = 1024;
        gw::GameParams::NativeScreenHeight = 768;
        gw::GameParams::Orientation = newOrientation;
        gw::GameParams::LetterBoxFrameWidth = 0.0f;
        gw::GameParams::FloorHeightInPixels = 130.0f;
        gw::GameParams::PixelScale = 1.0f;
    }
};

/** The render state of a whole-world view of 1024 x 768 world pixels. */
inline gw::GameRenderState WholeWorldState()
{
    gw::GameRenderState state;
    state.viewRect = gw::Rect{768.0f, 0.0f, 0.0f, 1024.0f};
    state.pixelToMeters = gw::WorldStateUtils::PixelToMeters;
    state.floorOffset = 130.0f * gw::WorldStateUtils::PixelToMeters;
    state.selectedObject = -1;
    return state;
}

/** The pixel (GL: origin bottom left) on which a point of the current model-view space lands. */
inline void ProjectToPixel(float x, float y, int& px, int& py)
{
    GLfloat p[16], m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float in[4] = {x, y, 0.0f, 1.0f};
    float eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
    for (int r = 0; r < 4; ++r)
        clip[r] = p[r] * eye[0] + p[4 + r] * eye[1] + p[8 + r] * eye[2] + p[12 + r] * eye[3];
    const float nx = clip[0] / clip[3];
    const float ny = clip[1] / clip[3];
    px = viewport[0] + static_cast<int>(std::floor((nx + 1.0f) * 0.5f * viewport[2]));
    py = viewport[1] + static_cast<int>(std::floor((ny + 1.0f) * 0.5f * viewport[3]));
}

/** Loads the fixture item and interface pages into game resources; an empty result means success. */
inline std::string MakeFixturePages(gw::GameResources& resources)
{
    std::string error = MakeFixturePage(resources.itemsPage, "GameItems.frames", ItemsTag, {31});
    if (error.empty())
        error = MakeFixturePage(resources.items2Page, "GameItems2.frames", Items2Tag);
    if (error.empty())
        error = MakeFixturePage(resources.uiPage, "UIElements.frames", UiTag);
    return error;
}

/** Releases the pages' textures; call while their context is current. */
inline void UnloadFixturePages(gw::GameResources& resources)
{
    resources.itemsPage.Unload();
    resources.items2Page.Unload();
    resources.uiPage.Unload();
    resources.foregroundPage.Unload();
    resources.backgroundPage.Unload();
    resources.previousBackground.Unload();
}

/** The four game pages and the device on a current context (slot 0: the surface). */
struct RenderPages
{
    gw::GameResources resources;

    std::string Make() { return MakeFixturePages(resources); }

    ~RenderPages() { UnloadFixturePages(resources); }
};

/**
 * A busy level with its own physics world (set-up mode): items of mixed
 * kinds on a grid, two ropes, goal markers popped up, a sparkle and the
 * confetti running.
 */
struct BusyLevel
{
    std::unique_ptr<gw::WorldState> world{new gw::WorldState};
    std::unique_ptr<gw::VisualWorldState> visual{new gw::VisualWorldState};
    std::unique_ptr<b2World> physics{new b2World(b2Vec2(0.0f, -10.0f))};

    std::string Build(const gw::GameResources& resources, int itemCount = 120)
    {
        const std::string error = InitTemplatesFromContentFrames();
        if (!error.empty())
            return error;
        gw::CollisionFiltersUtils::Create();
        world->physicsWorld = physics.get();
        static const gw::ItemType::Enum kinds[] = {
            gw::ItemType::TennisBall, gw::ItemType::SmallBox,   gw::ItemType::Shelf,     gw::ItemType::Bucket,
            gw::ItemType::Balloon,    gw::ItemType::Book,       gw::ItemType::MediumBox, gw::ItemType::Pipe,
            gw::ItemType::Star,       gw::ItemType::Magnet,     gw::ItemType::Lamp,      gw::ItemType::Basket,
            gw::ItemType::Bumper,     gw::ItemType::Scissors,   gw::ItemType::Pulley,    gw::ItemType::Seesaw,
            gw::ItemType::Skateboard, gw::ItemType::Doll,       gw::ItemType::FishBowl,  gw::ItemType::Piggy,
            gw::ItemType::Dart,       gw::ItemType::Spring,     gw::ItemType::Pinball,   gw::ItemType::Hook,
        };
        const int kindCount = static_cast<int>(sizeof kinds / sizeof kinds[0]);
        for (int i = 0; i < itemCount - 2; ++i)
        {
            const gw::Vec2 at{0.2f + 0.3f * static_cast<float>(i % 11), 0.2f + 0.18f * static_cast<float>(i / 11)};
            Add(kinds[i % kindCount], at);
        }
        Add(gw::ItemType::Rope, gw::Vec2{0.7f, 1.9f});
        Add(gw::ItemType::Rope, gw::Vec2{2.7f, 1.9f});

        gw::Goal goal;
        goal.type = gw::GoalType::RightOfWidth;
        goal.itemCount = 3;
        for (int i = 0; i < 3; ++i)
            goal.itemHandles[i] = gw::Handle(world->objects.objects[i].itemHandle);
        goal.width = 3.0f;
        goal.height = 1.0f;
        gw::VisualWorldStateUtils::SetGoalMarkers(*visual, goal, *world);
        for (int i = 0; i < 400; ++i)
            gw::VisualWorldStateUtils::UpdateGoals(0.02f, *visual, goal, *world);
        gw::VisualWorldStateUtils::StartSparkle(*visual, gw::Vec2{1.5f, 1.0f});
        gw::VisualWorldStateUtils::UpdateSparkles(0.05f, *visual, resources);
        gw::LevelCompletedEffectUtils::Start(visual->levelCompletedEffect, 3, gw::Vec2{1.7f, 1.0f});
        gw::AudioSystem audio;
        gw::LevelCompletedEffectUtils::Update(0.6f, visual->levelCompletedEffect, *visual, 0, resources, audio);
        return std::string();
    }

    gw::PhysicsObject& Add(gw::ItemType::Enum kind, gw::Vec2 at)
    {
        gw::GameItem* record = gw::WorldStateUtils::AddNewItem(*world, kind, at, 0.0f, false);
        gw::PhysicsObject& object = gw::WorldStateUtils::GetObject(*world, *record);
        object.flags |= gw::PhysicsObjectFlags::Valid;
        gw::PhysicsObjectUtils::CreatePhysics(object, *physics, world->handles, gw::PhysicsMode::Setup);
        return object;
    }
};

} // namespace test

#endif
