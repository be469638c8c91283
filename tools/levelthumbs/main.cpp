// levelthumbs: draws the thumbnail of every built-in chapter level into a
// built data folder (the bundle), after the content tool has built it.
//
//   levelthumbs --bundle DIR [--report FILE]
//
// Each level is loaded from the bundle the way the level selection loads it
// and its set-up world drawn headless (OpenGL ES 1.1 on Mesa's surfaceless
// EGL platform) by the game's world renderer, off screen and without the
// tray or any control, on the 4:3 stage of a 1024 x 768 screen. The whole
// picture (the stage and the floor band under it) is scaled to the height of
// every level thumbnail edge the shipped asset profile can give, a 4:3
// picture that fills a level tile's frame, and written as a JPEG of three
// components, "LevelThumbnails_<edge>/<name>_<edge>.jpg".
//
// Each folder is written beside the bundle's and replaces it only once all
// its files are there. A level that cannot be read stops the tool with
// "levelthumbs: <level file>: <reason>" and exit code 1, the old folders
// kept.
//
// The balls, goal items and moving items a level starts outside the
// picture (above the stage or beyond its walls) are faults of the level:
// each is reported, one line on the standard error ("levelthumbs:
// <chapter>/<level>: ..."), and, with --report FILE, written to that file
// (empty when every level shows them all). The thumbnails are written all
// the same; the exit code is then 1.

#include <App/GameApp.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreen.h>
#include <GameScreen/Rendering/GameRenderer.h>
#include <GameScreen/VisualWorldState.h>
#include <Graphics/GraphicsDevice.h>
#include <Graphics/HeadlessDisplay.h>
#include <Sharing/ScreenshotUtils.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Storage/GameKeys.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/ThumbnailUtils.h>

#include <contentc/Source.h>
#include <levelthumbs/ThumbnailCrop.h>

#include <WDLocalization.h>
#include <framework/App.h>
#include <framework/linux/LinuxOSInterface.h>
#include <game/TextGroupSet.h>
#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Format.h>
#include <lang/Throwable.h>

#include <EGL/egl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The windows of the desktop shell whose asset profile is the shipped one
// ("1024X768"): the default 4:3 window and the 3:2 and 16:9 phone windows,
// which take the same sprites with a smaller thumbnail edge.
const int ShippedWindows[][2] = {{1024, 768}, {1136, 640}, {960, 640}};

const int ScratchBytes = 16 * 1024 * 1024;

class ToolApp : public framework::App
{
public:
    explicit ToolApp(framework::OSInterface* os) : framework::App(os) {}
    void update(float, gr::Context*, int) override {}
};

// An OpenGL ES 1.x context on a small pbuffer: the pictures are drawn into
// the render texture's frame buffer, never onto the pbuffer.
class HeadlessContext
{
public:
    HeadlessContext()
    {
        m_display = gw::OpenHeadlessDisplay();
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr))
            throw std::runtime_error("no EGL display");
        if (!eglBindAPI(EGL_OPENGL_ES_API))
            throw std::runtime_error("EGL has no OpenGL ES");
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                        EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1)
            throw std::runtime_error("no OpenGL ES 1.x pbuffer configuration");
        const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
        const EGLint surfaceAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttribs);
        if (m_context == EGL_NO_CONTEXT || m_surface == EGL_NO_SURFACE ||
            !eglMakeCurrent(m_display, m_surface, m_surface, m_context))
            throw std::runtime_error("cannot make an OpenGL ES 1.x context current");
    }

    ~HeadlessContext()
    {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
    }

    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
};

// The level thumbnail edges of the shipped profile's windows, ascending.
std::set<int> ThumbnailEdges()
{
    std::set<int> edges;
    for (const auto& window : ShippedWindows)
    {
        selectAssetProfile(window[0], window[1]);
        edges.insert(ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail));
    }
    selectAssetProfile(levelthumbs::StageWidth, levelthumbs::StageHeight);
    return edges;
}

lang::String BackgroundName(int index)
{
    return lang::Format("Game/LocationBackgrounds/Location{0}{1:00}", "Background", static_cast<double>(index))
        .format();
}

struct Drawing
{
    gw::GraphicsDevice device;
    gw::GameResources resources;
    lang::Array<unsigned char> scratch;
    gw::SequentialAllocator allocator;

    Drawing()
    {
        scratch.resize(ScratchBytes, 0);
        allocator.SetBuffer(&scratch);
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, 16, 16, 1.0f};
        device.CreateFrameBuffer(screen);
        resources.Load(allocator);
        resources.renderFrameBuffer = device.CreateFrameBuffer(resources.renderTexture);
        if (resources.renderFrameBuffer < 0)
            throw std::runtime_error("no frame buffer for the render texture");
        device.SetFrameBuffer(0);
        // The items' shapes come from the item page, as in the game.
        if (!gw::PhysicsObjectsUtils::CanInitializeTemplates(resources.itemsPage.frames))
            throw std::runtime_error("the item page cannot size the items");
        gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(resources.itemsPage.frames);
    }

    ~Drawing()
    {
        device.DestroyFrameBuffer(resources.renderFrameBuffer);
        resources.renderFrameBuffer = -1;
        resources.backgroundPage.Unload();
        resources.Unload();
        allocator.SetBuffer(nullptr);
    }

    void LoadBackground(int index)
    {
        if (resources.backgroundIndex == index)
            return;
        resources.backgroundPage.Unload();
        resources.backgroundPage.Load(gw::SerializationUtils::AllocPathFromBundleAssets(true, BackgroundName(index)),
                                      allocator);
        resources.backgroundIndex = index;
    }
};

void WriteJpeg(const fs::path& file, const gw::ImageData& picture)
{
    io::ByteArrayOutputStream bytes;
    img::ImageWriter::writeJPG(&bytes, picture.pixels, picture.width, picture.height,
                               gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8R8G8B8), 100);
    contentc::Output(file.parent_path()).write(file.filename().string(), bytes.buffer().data(), bytes.size());
}

// Whether every level showed what matters in its thumbnail.
bool Run(const fs::path& bundle, const fs::path& reportFile)
{
    gw::GameKeys::Setup();
    const std::string texts = contentc::ReadSource(bundle / "Common" / "TEXTS_BASIC.dat");
    // Level records take their default titles from the localisation; it
    // looks for the game's own application object, which this is not, so it
    // comes first.
    UI::Localization::Instance()->InitWithTextGroupSet(
        new game::TextGroupSet("TEXTS_BASIC.dat", texts.data(), static_cast<int>(texts.size())));
    // The game's desktop platform interface, without a shell: it only names the bundle.
    framework::LinuxOSInterface os(nullptr);
    os.setDefaultDataPath(bundle.string().c_str());
    ToolApp app(&os);

    const std::set<int> edges = ThumbnailEdges();
    levelthumbs::SetStage();

    HeadlessContext context;
    std::unique_ptr<Drawing> drawing(new Drawing);
    std::unique_ptr<gw::GameState> state(new gw::GameState);
    std::unique_ptr<gw::ActionQueue> actions(new gw::ActionQueue);
    std::unique_ptr<gw::LocationInfo> chapter(new gw::LocationInfo);
    std::unique_ptr<gw::VisualWorldState> noMarkers(new gw::VisualWorldState);

    std::vector<std::string> report;

    // Per edge, the bundle's folder and the one it is written into first.
    std::vector<fs::path> targets;
    std::vector<fs::path> folders;
    for (int edge : edges)
    {
        targets.push_back(bundle / ("LevelThumbnails_" + std::to_string(edge)));
        const fs::path folder = targets.back().string() + ".tmp-" + std::to_string(getpid());
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder);
        folders.push_back(folder);
    }
    try
    {
        gw::GamePhysicsUtils::CreateWorld(*state, *actions, gw::PhysicsMode::Setup);
        for (int c = 0; c < gw::BuiltInChapterCount; ++c)
        {
            gw::LocationInfoUtils::Load(*chapter, c);
            for (int level = 0; level < chapter->count; ++level)
            {
                const std::string name = chapter->levels[level];
                const lang::String path = gw::LocationInfoUtils::CreateLevelPathName(*chapter, level);
                std::string reason;
                if (!gw::LevelLayoutUtils::LoadLevel(*state, path, level, true, &reason))
                    throw std::runtime_error(reason.empty() ? std::string(path.c_str()) + ": not loaded" : reason);
                // The set-up world settles its joints and ropes as on screen.
                gw::GameScreen::UpdatePaused(1.0f / 60.0f, *state);
                drawing->LoadBackground(state->levelInfo.backgroundIndex);
                gw::GameResources& resources = drawing->resources;
                gw::GameRenderer::RenderWorldToFrameBuffer(state->world, *noMarkers, resources.renderFrameBuffer,
                                                           drawing->device, resources);
                const int size = resources.renderTextureSize;
                const gw::Rect kept = levelthumbs::KeptRect(size);
                size_t f = 0;
                for (int edge : edges)
                {
                    const gw::ImageData picture =
                        gw::ScreenshotUtils::CreateScreenshot(resources.renderFrameBuffer, kept, static_cast<float>(edge),
                                                              drawing->device, drawing->allocator);
                    WriteJpeg(folders[f++] / (name + "_" + std::to_string(edge) + ".jpg"), picture);
                }
                const std::string label = chapter->folder + std::string("/") + name;
                for (const levelthumbs::LeftOut& item : levelthumbs::ItemsLeftOut(*state, *actions, kept, size))
                {
                    report.push_back(
                        levelthumbs::ErrorLine(label, item, levelthumbs::KeptWorldRect(*state, kept, size)));
                    std::cerr << report.back() << "\n";
                }
            }
        }
        gw::GamePhysicsUtils::DestroyWorld(state->world);
        for (size_t f = 0; f < folders.size(); ++f)
            contentc::ReplaceFolder(folders[f], targets[f]);
        if (!reportFile.empty())
        {
            std::string text;
            for (const std::string& line : report)
                text += line + "\n";
            contentc::Output(reportFile.parent_path()).write(reportFile.filename().string(), text.data(), text.size());
        }
    }
    catch (...)
    {
        gw::GamePhysicsUtils::DestroyWorld(state->world);
        std::error_code ec;
        for (const fs::path& folder : folders)
            fs::remove_all(folder, ec);
        throw;
    }
    drawing.reset();
    delete UI::Localization::Instance();
    return report.empty();
}

} // namespace

int main(int argc, char** argv)
{
    const bool withReport = argc == 5 && std::string(argv[3]) == "--report";
    if ((argc != 3 && !withReport) || std::string(argv[1]) != "--bundle")
    {
        std::cerr << "usage: levelthumbs --bundle DIR [--report FILE]\n";
        return 2;
    }
    // Software drawing without a display; no driver threads or shader cache.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    try
    {
        return Run(fs::absolute(argv[2]).lexically_normal(),
                   withReport ? fs::absolute(argv[4]).lexically_normal() : fs::path())
                   ? 0
                   : 1;
    }
    catch (const lang::Throwable& e)
    {
        std::cerr << "levelthumbs: " << e.getMessage().format().c_str() << "\n";
    }
    catch (const std::exception& e)
    {
        std::cerr << "levelthumbs: " << e.what() << "\n";
    }
    return 1;
}
