/*
 * Builds and runs the game application the framework creates. update() advances a boot state
 * machine one step per frame: it sets the resolution, shows the splash and builds the game over
 * two or more frames. It then waits for splash page 2 and the start-up interstitial, switches to
 * the main menu, unloads the splash, and finally acts on a pending level link. Screen metrics are
 * derived once from the context into DeviceParams and GameParams, touches and keys become UI
 * events for the scene manager, and the destructor releases the parts in dependency order.
 */
#include <App/GameApp.h>

#include <Ads/WeloAds.h>
#include <App/GameStarnag.h>
#include <AppServices/AnalyticsUtils.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/Tutorial.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/Storage/GameKeys.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Storage/Settings.h>
#include <Sharing/SharingManager.h>
#include <Storage/Storage.h>
#include <UI/WDAnimator.h>
#include <UI/WDLocalization.h>
#include <UI/WDResourceProxy.h>
#include <UI/WDSceneManager.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Scenes/SandboxScene.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/ChapterCompleteScene.h>
#include <UI/Scenes/ComicScene.h>
#include <UI/Scenes/LevelSelectionScene.h>
#include <UI/Scenes/MyWidgetronsScene.h>
#include <UI/Scenes/ZorizOvIrozezorirScene.h>
#include <UI/Scenes/FeaturedLevelsScene.h>
#include <UI/Scenes/CreditsScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Scenes/SplashScene.h>

#include <framework/OSInterface.h>
#include <gr/RenderState2D.h>
#include <gr/ogles/EGL_Context.h>
#include <pf/DeviceInfo.h>
#include <pf/AppSettings.h>
#include <pf/OrientationObserver.h>
#include <pf/WebView.h>
#include <pf/linux/LinuxWebViewController.h>

#include <io/AppData.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>

namespace
{

void registerLevelLoadingScene(gr::Context* context, gw::AudioSystem* audio)
{
    UI::SceneManager* manager = UI::SceneManager::Instance();
    // Returns early when a scene of that name is registered, so a repeated build does not register
    // it twice.
    if (manager->GetScene("LevelLoadingScene"))
        return;
    UI::LevelLoadingScene* scene = new UI::LevelLoadingScene;
    scene->Init(context, audio);
    manager->RegisterScene(*scene);
}

void registerLevelSelectionScene(gr::Context* context, gw::AudioSystem* audio)
{
    UI::SceneManager* manager = UI::SceneManager::Instance();
    if (manager->GetScene("LevelSelectionScene"))
        return;
    UI::LevelSelectionScene* scene = new UI::LevelSelectionScene;
    scene->Init(context, audio);
    manager->RegisterScene(*scene);
}

// The same register-once step for any scene type with an Init(context, audio).
template <class SceneType>
void registerScene(const char* name, gr::Context* context, gw::AudioSystem* audio)
{
    UI::SceneManager* manager = UI::SceneManager::Instance();
    if (manager->GetScene(name))
        return;
    SceneType* scene = new SceneType;
    scene->Init(context, audio);
    manager->RegisterScene(*scene);
}

// The screens the loading groups make.
void setScreenMakers()
{
    using Maker = UI::ResourceProxy::SceneMaker;
    UI::ResourceProxy::SetSceneMaker("MainMenuScene", Maker::Of<UI::MainMenuScene>());
    UI::ResourceProxy::SetSceneMaker("CreditsScene", Maker::Of<UI::CreditsScene>());
    UI::ResourceProxy::SetSceneMaker("ChapterSelectionScene", Maker::Of<UI::ChapterSelectionScene>());
    UI::ResourceProxy::SetSceneMaker("ChapterCompleteScene", Maker::Of<UI::ChapterCompleteScene>());
    UI::ResourceProxy::SetSceneMaker("ChapterComplete3StarsScene", Maker::Of<UI::ChapterComplete3StarsScene>());
    UI::ResourceProxy::SetSceneMaker("ComicScene", Maker::Of<UI::ComicScene>());
    // The app's controller is looked up when the scene is made; outside a GameApp the scene gets
    // null.
    UI::ResourceProxy::SetSceneMaker("GameScene", Maker::Of<UI::GameScene>([](UI::Scene* scene) {
        GameApp* app = dynamic_cast<GameApp*>(framework::App::get());
        static_cast<UI::GameScene*>(scene)->SetGame(app ? app->getGameScreenController() : nullptr);
    }));
    UI::ResourceProxy::SetSceneMaker("SandboxScene", Maker::Of<UI::SandboxScene>([](UI::Scene* scene) {
        GameApp* app = dynamic_cast<GameApp*>(framework::App::get());
        static_cast<UI::SandboxScene*>(scene)->SetGame(app ? app->getGameScreenController() : nullptr);
    }));
}

UI::SplashScene* splashScene()
{
    // ExistingInstance does not create a manager, so before initializeSplash this yields null.
    UI::SceneManager* manager = UI::SceneManager::ExistingInstance();
    return manager ? dynamic_cast<UI::SplashScene*>(manager->GetScene("SplashScene")) : nullptr;
}

} // namespace

namespace framework
{

void configure(App::Configuration& config, OSInterface&)
{
    // Only the two landscape orientations are followed automatically.
    config.autoOrientations.add(gr::Context::ORIENTATION_LANDSCAPE);
    config.autoOrientations.add(gr::Context::ORIENTATION_LANDSCAPE_FLIPPED);
}

App* init(OSInterface* os, gr::Context* context)
{
    // The context may be null; the constructor then skips all screen setup.
    return new GameApp(context, os);
}

} // namespace framework

void selectAssetProfile(int w, int h)
{
    using namespace gw::DeviceParams;
    // Called once per run; only the widescreen phone rows scale their assets.
    AssetScalingForWidescreen = 0.f;
    // Matches exact native sizes. For example, 1136 × 640 picks the 1024X768 assets with 130 and
    // 104 thumbnails and widescreen scaling 1, while 1024 × 600 falls to 800X480.
    if (w == 480 && h == 320)
    {
        AssetProfile = "480X320";
        LevelThumbProfile = 65;
        SolutionThumbProfile = 52;
    }
    else if (((w == 854 || w == 800) && h == 480) || (w == 960 && h == 540) || (w == 1024 && h <= 600))
    {
        AssetProfile = "800X480";
        LevelThumbProfile = 98;
        SolutionThumbProfile = 78;
    }
    else if ((w == 1136 || w == 960) && h == 640)
    {
        AssetProfile = "1024X768";
        LevelThumbProfile = 130;
        SolutionThumbProfile = 104;
        AssetScalingForWidescreen = 1.f;
    }
    else if (w == 2048 && h == 1536)
    {
        AssetProfile = "2048X1536";
        LevelThumbProfile = 350;
        SolutionThumbProfile = 280;
    }
    else
    {
        // (1024, 768), (1280, at most 800) and every other size.
        AssetProfile = "1024X768";
        LevelThumbProfile = 175;
        SolutionThumbProfile = 140;
    }
}

void setScreenParameters(const gr::Context& context, const lang::String& model)
{
    using namespace gw;
    const gr::Context::OrientationType o = context.orientation();
    const bool landscape = o == gr::Context::ORIENTATION_LANDSCAPE || o == gr::Context::ORIENTATION_LANDSCAPE_FLIPPED;
    // In landscape the context's width and height are swapped into DeviceParams; the aspect ratio
    // below keeps the context's own order.
    DeviceParams::ScreenWidth = landscape ? context.height() : context.width();
    DeviceParams::ScreenHeight = landscape ? context.width() : context.height();
    DeviceParams::ScreenAspectRatio = static_cast<float>(context.width()) / static_cast<float>(context.height());
    // A zero width gives a scale of 1 instead of a division by zero.
    DeviceParams::ScreenScale =
        DeviceParams::ScreenWidth > 0 ? static_cast<float>(context.nativeWidth() / DeviceParams::ScreenWidth) : 1.f;
    // Any model text containing "iPad" counts as a tablet; everything else is "iphone", and
    // IsTablet is left as it was.
    if (model.indexOf("iPad") >= 0)
    {
        DeviceParams::Platform = "ipad";
        DeviceParams::IsTablet = true;
    }
    else
        DeviceParams::Platform = "iphone";

    GameParams::ScreenWidth = context.width();
    GameParams::ScreenHeight = context.height();
    GameParams::Orientation = o;
    GameParams::NativeScreenWidth = static_cast<int>(GameParams::ScreenWidth * DeviceParams::ScreenScale);
    GameParams::NativeScreenHeight = static_cast<int>(GameParams::ScreenHeight * DeviceParams::ScreenScale);

    const float W = static_cast<float>(GameParams::NativeScreenWidth);
    const float H = static_cast<float>(GameParams::NativeScreenHeight);
    const float AR = DeviceParams::ScreenAspectRatio;
    // Both factors are 1 at 4:3; at an aspect of 16/9 they are about 0.778 and 1.094.
    GameParams::AnchorAspectCorrectionFactor =
        Vec2{1.f - 0.5f * (AR - 1.3333334f), 1.f - 0.5f * (1.f / AR - 0.75f)};
    // Worked for 1136 × 640: s = min(640/677, 1136/1024) ≈ 0.945, and F = 39 because 640 −
    // ceil(638 s) = 36 is below the minimum. That gives T = 677 and a world scale of 677/640 ≈
    // 1.058, and since 1024/677 ≈ 1.51 is below the aspect 1.775, the screen is letter-boxed with
    // frames of about 89 pixels. For 1024 × 768, s = 1, F = 130, T = 768 and nothing is
    // letter-boxed.
    const float s = H / 677.f <= 1.f ? std::min(H / 677.f, W / 1024.f) : 1.f;
    const float F = std::ceil(std::max(39.f, std::min(130.f, H - std::ceil(638.f * s))));
    GameParams::FloorHeightInPixels = F;
    const float T = F + 638.f;
    GameParams::PixelScale = H / T > 1.f ? H / T : s;
    GameParams::WorldScaleWithFloor = std::max(T / H, 1024.f / W);
    GameParams::LetterBox = 1024.f / T < AR;
    GameParams::LetterBoxFrameWidth =
        GameParams::LetterBox ? std::ceil(std::fabs(1024.f - std::ceil(W * GameParams::WorldScaleWithFloor)) * 0.5f)
                              : 0.f;
    GameParams::LetterBoxViewportYOffset = std::ceil(T) - std::ceil(H * GameParams::WorldScaleWithFloor);

    // The profile is picked from the native size, after the scale is applied.
    selectAssetProfile(GameParams::NativeScreenWidth, GameParams::NativeScreenHeight);
}

void CreateRequiredDirs()
{
    // Made on each splash start, together with six profile folders, State/Profile0 to
    // State/Profile5.
    for (const char* dir : {"Solutions", "Downloaded", "Featured", "Sandbox"})
        io::AppData::CreateDirectory(dir);
    for (int profile = 0; profile < 6; ++profile)
        io::AppData::CreateDirectory(lang::Format("State/Profile{0}", profile).format());
}

GameApp::GameApp(gr::Context* context, framework::OSInterface* os)
    : framework::App(os), m_bootState(BOOT_RESOLUTION), m_actionQueue(), m_gameState(), m_audio(),
      m_context(context), m_appSettings(), m_tapMemory(), m_doubleTap(false),
      m_interfaceClock(0.f), m_totalTime(0.f), m_bootToSplashLogged(false), m_splashToMenuLogged(false),
      m_firstRun(false), m_buildStarted(false), m_ads(), m_suspended(false)
{
    // The first application-data calls of the run, on the main thread; the
    // keys come before any enciphered file is read. Saves that a kill cut
    // short left their temporary files; nothing is saved yet.
    io::AppData::RemoveStaleTemporaries();
    // The first run is told by the settings file being absent; it keeps WeloAds from requesting a
    // start-up interstitial and bootStep from showing one.
    m_firstRun = !io::AppData::Exists(gw::SettingsUtils::SettingsFile);
    gw::GameKeys::Setup();
    m_ads.reset(new WeloAds(m_firstRun));
    m_appSettings.reset(new pf::AppSettings);
    // Without a context the app stops here: no screen parameters and no analytics session.
    if (!context)
        return;
    gCurrentOrientation = context->orientation();
    // The web views turn inside the portrait window.
    pf::WebViewController::setScreenBounds(static_cast<float>(std::min(context->width(), context->height())),
                                           static_cast<float>(std::max(context->width(), context->height())));
    pf::DeviceInfo device;
    const lang::String model = device.getModel();
    setScreenParameters(*context, model);

    gw::AnalyticsUtils::StartSession();
    gw::AnalyticsUtils::LogEvent("Customer String", "ID", "zunda");
    // Logged as "Boot to Splash" on the first frame in BOOT_SPLASH_SHOWING.
    gw::AnalyticsUtils::StartTimerEvent("Loading Time - Boot to Splash");
    gw::AnalyticsUtils::Parameters info;
    info.put("Hardware Model", model);
    info.put("OS Version", device.getOSVersion());
    gw::AnalyticsUtils::LogEvent("Device Info", info);
}

GameApp::~GameApp()
{
    // Transfers still running would store into the data folder the
    // application is about to let go of.
    SharingManager::Instance()->StopAll();
    gw::AnalyticsUtils::EndSession();
    // The controller goes first, before the audio system and graphics device it was initialised
    // with are released.
    m_gameScreenController.reset();
    // A running tutorial owns its script.
    if (m_gameState)
        gw::TutorialUtils::Stop(m_gameState->tutorialState, *m_gameState);
    m_ads.reset();
    // The shared part pointers are cleared before the parts themselves are freed.
    setGameParts(nullptr, nullptr, nullptr);
    if (m_resources)
    {
        // Sounds are unloaded before the audio system is shut down.
        m_resources->UnloadSound();
        m_resources.reset();
    }
    if (m_audio)
    {
        gw::AudioSystemUtils::Shutdown(*m_audio);
        m_audio.reset();
    }
    m_music.reset();
    m_device.reset();
    // The physics world belongs to the state's live world and is freed by
    // the physics code; nothing is saved.
    if (m_gameState)
        gw::GamePhysicsUtils::DestroyWorld(m_gameState->world);
    m_gameState.reset();
    m_appSettings.reset();
    // ExistingInstance is used so that a singleton never made during a short run is not created
    // just to be deleted.
    delete UI::Animator::ExistingInstance();
    delete UI::ResourceProxy::ExistingInstance();
    UI::ResourceProxy::ClearSceneMakers();
    delete UI::SceneManager::ExistingInstance();
    // Localization is deleted only when a context was given.
    if (m_context)
        delete UI::Localization::Instance();
    m_bootState = BOOT_RESOLUTION;
}

void GameApp::createGameState()
{
    // Keeps an existing state, so repeated calls make only one.
    if (!m_gameState)
        m_gameState.reset(new gw::GameState);
}

void GameApp::update(float dt, gr::Context* context, int)
{
    // While suspended nothing runs, and m_totalTime does not advance either.
    if (m_suspended)
        return;
    // m_totalTime counts every unsuspended frame and caps the start-up interstitial wait at 25 s.
    m_totalTime += dt;
    // Booting and drawing wait until the shell's back-buffer frame buffer exists.
    if (gr::EAGLBackbufferFrameBuffer != 0)
    {
        // A false step skips drawing and the audio updates for this frame.
        if (!bootStep())
            return;
        // Drawing starts on the same frame bootStep moves to BOOT_SPLASH_SHOWING, since the step
        // runs first; this relies on the later boot states being ordered after it.
        if (m_bootState >= BOOT_SPLASH_SHOWING)
            drawScenes(dt, context);
    }
    // Music and sound run whenever present, even on frames with no frame buffer.
    if (m_music && m_audioSystem)
        gw::BackgroundMusicUtils::Update(dt, *m_music, *m_audioSystem);
    if (m_audioSystem && m_audioSystem->output)
        gw::SoundSystemUtils::Update(*m_audioSystem);
}

void GameApp::drawScenes(float dt, gr::Context* context)
{
    // The interface clock only advances on drawn frames; it timestamps touches and double taps.
    m_interfaceClock += dt;
    gr::Context::RenderScene scene(context);
    gr::RenderState2D state;
    context->setRenderState2D(state);
    context->setClipRect(state.clip);
    // Scenes update, web views advance, then scenes draw, all inside one render scene.
    UI::SceneManager::Instance()->Update(dt);
    pf::WebView::advanceAll(dt);
    UI::SceneManager::Instance()->Draw();
    context->present();
}

bool GameApp::bootStep()
{
    using namespace gw;
    UI::SceneManager* manager = UI::SceneManager::ExistingInstance();
    // Each frame runs at most one state's step; most states change m_bootState only when their
    // condition holds, so they repeat on later frames.
    switch (m_bootState)
    {
    case BOOT_RESOLUTION:
        // The native resolution is the swapped screen size from setScreenParameters times the
        // scale.
        getOSInterface()->setResolution(static_cast<int>(DeviceParams::ScreenWidth * DeviceParams::ScreenScale),
                                        static_cast<int>(DeviceParams::ScreenHeight * DeviceParams::ScreenScale));
        m_bootState = BOOT_SPLASH;
        break;
    case BOOT_SPLASH:
        initializeSplash();
        m_bootState = BOOT_SPLASH_SHOWING;
        break;
    case BOOT_SPLASH_SHOWING:
        if (!m_bootToSplashLogged)
        {
            AnalyticsUtils::LogTimerEvent("Loading Time - Boot to Splash");
            m_bootToSplashLogged = true;
        }
        if (UI::SplashScene* splash = splashScene())
        {
            // The build starts only after splash page 1 has completed.
            if (splash->IsPageCompleted(1))
                m_bootState = BOOT_BUILDING;
        }
        break;
    case BOOT_BUILDING:
        // initializeGame returns false on its first call, which builds everything, and true on a
        // later call once level names are pre-cached.
        if (initializeGame())
        {
            AnalyticsUtils::StartTimerEvent("Loading Time - Splash to Menu");
            m_bootState = BOOT_TO_MENU;
        }
        break;
    case BOOT_TO_MENU:
    {
        if (!m_firstRun)
        {
            // Waiting for the start-up interstitial: nothing else this frame.
            if (m_ads->pendingRequest() && m_totalTime < 25.f && !m_ads->isReady())
                return false;
            // onStartApp runs again on every frame this state waits for the splash; with the
            // network GameApp makes, the first showing clears m_ready, so later calls show
            // nothing.
            m_ads->onStartApp();
        }
        UI::SplashScene* splash = splashScene();
        // A missing splash does not hold the menu back.
        if (splash && !splash->IsPageCompleted(2))
            break;
        if (!m_splashToMenuLogged)
        {
            AnalyticsUtils::LogTimerEvent("Loading Time - Splash to Menu");
            m_splashToMenuLogged = true;
        }
        manager->SetRootScene("MainMenuScene");
        m_services->logInToGameCenter();
        m_bootState = BOOT_SPLASH_LEAVING;
        break;
    }
    case BOOT_SPLASH_LEAVING:
    {
        UI::Scene* splash = manager->GetScene("SplashScene");
        // The splash group is unloaded only once the splash scene is gone or inactive, so its
        // resources stay while the scene is still active.
        if (!splash || splash->GetState() == UI::SCENE_STATE_INACTIVE)
        {
            UI::ResourceProxy::Instance()->Unload(UI::ResourceProxy::LOADING_GROUP_SPLASH);
            m_bootState = BOOT_RUNNING;
        }
        break;
    }
    case BOOT_RUNNING:
        if (m_linkPending)
        {
            // The downloaded-levels screen shows the download, above the
            // menus the player would have come through. The download starts
            // once the screen's activation has begun: the screen follows
            // the download's notices only while it is shown, and a refused
            // link is told at once.
            UI::Scene* active = manager->GetActiveScene();
            // Traced for a link: the first frame builds the stack with the downloaded-levels
            // screen as root. A later frame, once that screen is the active scene and its state is
            // no longer inactive, clears the flag and starts the download, so it starts only once.
            if (!active || active->GetName() != "ZorizOvIrozezorirScene")
            {
                manager->SetRootScene("ZorizOvIrozezorirScene");
                manager->InsertScene(0, "MainMenuScene");
                manager->InsertScene(1, "ChapterSelectionScene");
            }
            else if (active->GetState() != UI::SCENE_STATE_INACTIVE)
            {
                m_linkPending = false;
                m_services->downloadLevel(m_pendingLink);
            }
        }
        break;
    default:
        break;
    }
    return true;
}

void GameApp::initializeSplash()
{
    // Runs from BOOT_SPLASH. The resource proxy is initialised and given its common and splash
    // groups before the scene manager registers the splash.
    CreateRequiredDirs();
    setScreenMakers();
    UI::ResourceProxy* proxy = UI::ResourceProxy::Instance();
    proxy->Initialize(m_context, Storage::GetApplicationPath());
    proxy->Load(UI::ResourceProxy::LOADING_GROUP_COMMON);
    proxy->Load(UI::ResourceProxy::LOADING_GROUP_SPLASH);
    UI::SceneManager* manager = UI::SceneManager::Instance();
    manager->Init(m_context);
    UI::SplashScene* splash = new UI::SplashScene;
    splash->Init(m_context, m_audio.get());
    manager->RegisterScene(*splash);
    manager->SetRootScene(splash->GetName());
    m_services->refreshFeaturedLevels();
    GameStarnag::appStarted();
}

bool GameApp::initializeGame()
{
    // On later calls only the level-name pre-cache is polled; success clears the flag so that the
    // next build starts afresh.
    if (m_buildStarted)
    {
        if (!gw::SerializationUtils::PreCacheLevelNames())
            return false;
        m_buildStarted = false;
        return true;
    }
    m_buildStarted = true;
    createGameState();
    SharingManager::Instance()->InvalidateCachedSolutions();
    // Settings are loaded before the audio is made, because the mute choice reads them.
    gw::SettingsUtils::Load(m_gameState->settings);
    m_audio.reset(new gw::AudioSystem);
    m_music.reset(new gw::BackgroundMusic);
    gw::AudioSystemUtils::Init(*m_audio);
    m_music->enabled = true;
    if (gw::SettingsUtils::AudioEnabled(*m_gameState))
        gw::AudioSystemUtils::Unmute(*m_audio);
    else
        gw::AudioSystemUtils::Mute(*m_audio);
    // The screen's frame buffer: the shell's portrait frame-buffer object.
    m_device.reset(new gw::GraphicsDevice);
    gw::GraphicsDevice::FrameBuffer screen;
    screen.used = true;
    // The screen target uses the shell's back-buffer frame buffer with no render buffers of its
    // own, sized from the swapped screen size.
    screen.frameBuffer = gr::EAGLBackbufferFrameBuffer;
    screen.colourRenderBuffer = 0;
    screen.depthRenderBuffer = 0;
    screen.width = gw::DeviceParams::ScreenWidth;
    screen.height = gw::DeviceParams::ScreenHeight;
    screen.scale = gw::DeviceParams::ScreenScale;
    m_device->CreateFrameBuffer(screen);
    // The parts are handed over first without resources, and again once the sounds are loaded.
    setGameParts(m_audio.get(), m_device.get(), nullptr);
    UI::ResourceProxy::Instance()->Load(UI::ResourceProxy::LOADING_GROUP_MENUS);
    registerLevelLoadingScene(m_context, m_audio.get());
    registerLevelSelectionScene(m_context, m_audio.get());
    registerScene<UI::MyWidgetronsScene>("MyWidgetronsScene", m_context, m_audio.get());
    registerScene<UI::ZorizOvIrozezorirScene>("ZorizOvIrozezorirScene", m_context, m_audio.get());
    registerScene<UI::FeaturedLevelsScene>("FeaturedLevelsScene", m_context, m_audio.get());
    m_resources.reset(new gw::GameResources);
    m_resources->LoadSound();
    setGameParts(m_audio.get(), m_device.get(), m_resources.get());
    // createGameScreenController asserts that the graphics device and audio system are present, so
    // it runs after setGameParts.
    createGameScreenController();
    UI::SceneManager::Instance()->UpdateLocale();
    // The first call always reports unfinished; the next frame's call polls the pre-cache.
    return false;
}

GameScreenController* GameApp::createGameScreenController()
{
    // Precondition: both parts are set; the controller is made only once and reused.
    ZO_ASSERT(m_graphicsDevice != nullptr && m_audioSystem != nullptr);
    if (!m_gameScreenController)
    {
        m_gameScreenController.reset(new GameScreenController);
        m_gameScreenController->Init(m_actionQueue, *m_graphicsDevice, *m_audioSystem);
        m_gameScreenController->m_renderingEnabled = true;
        // The uploader may still be null; setLevelUploader passes a later one on.
        m_gameScreenController->SetUploader(m_levelUploader);
    }
    return m_gameScreenController.get();
}

void GameApp::setLevelUploader(gw::LevelUploader* uploader)
{
    // Stored even without a controller, so one made later receives it.
    m_levelUploader = uploader;
    if (m_gameScreenController)
        m_gameScreenController->SetUploader(uploader);
}

void GameApp::orientationChanged()
{
    if (!m_context)
        return;
    // The global orientation, the observer if any, and GameParams follow the context's new
    // orientation, and the clip rectangle is reset from the current render state.
    gCurrentOrientation = m_context->orientation();
    if (gOrientationObserver)
        gOrientationObserver->onOrientationChanged(gCurrentOrientation);
    gw::GameParams::Orientation = gCurrentOrientation;
    m_context->setClipRect(m_context->getRenderState2D().clip);
}

void GameApp::fillTouch(UI::Event& ev, const framework::TouchEvent& e) const
{
    ev.identifier = e.id;
    ev.kind = UI::Event::KIND_TOUCH;
    // Touch times come from the interface clock, not from the event.
    ev.time = m_interfaceClock;
    ev.x = static_cast<float>(e.x);
    ev.y = static_cast<float>(e.y);
}

void GameApp::touchBegan(const framework::TouchEvent& e)
{
    framework::App::touchBegan(e);
    // Each touch phase reuses its own member event.
    UI::Event& ev = m_beganEvent;
    fillTouch(ev, e);
    // For taps at 1.0 s at (100, 100) and 1.3 s at (105, 104), the squared distance 41 is below
    // 400 and 0.3 s is within 0.5 s, so the second is a double tap.
    ev.taps = m_tapMemory.touchBegan(m_interfaceClock, ev.x, ev.y);
    // Remembered so the touch's end reports the same count.
    m_doubleTap = ev.taps == 2;
    UI::SceneManager::Instance()->TouchesStarted(ev);
}

void GameApp::touchMoved(const framework::TouchEvent& e)
{
    framework::App::touchMoved(e);
    UI::Event& ev = m_movedEvent;
    fillTouch(ev, e);
    ev.key = 0;
    // A moving touch always reports one tap and no key.
    ev.taps = 1;
    UI::SceneManager::Instance()->TouchesMoved(ev);
}

void GameApp::touchEnded(const framework::TouchEvent& e)
{
    framework::App::touchEnded(e);
    UI::Event& ev = m_endedEvent;
    fillTouch(ev, e);
    ev.taps = m_doubleTap ? 2 : 1;
    UI::SceneManager::Instance()->TouchesFinished(ev);
}

void GameApp::touchCancel()
{
    UI::SceneManager* manager = UI::SceneManager::ExistingInstance();
    // Each remaining touch is cancelled in the scenes before the base class forgets them; with no
    // scene manager only the base class runs.
    for (const framework::TouchEvent& t : touches())
    {
        if (!manager)
            break;
        UI::Event ev;
        fillTouch(ev, t);
        ev.key = 0;
        ev.taps = 1;
        manager->TouchesCancel(ev);
    }
    framework::App::touchCancel();
}

void GameApp::keyDown(KeyType key)
{
    // KEY_POINTER and key code 59 never reach the scenes.
    if (key == KEY_POINTER || key == 59)
        return;
    m_keyEvent.kind = UI::Event::KIND_KEY;
    m_keyEvent.key = key;
    UI::SceneManager::Instance()->KeyPressed(m_keyEvent);
}

// Key releases, mouse moves and wheel turns are ignored.
void GameApp::keyUp(KeyType)
{
}

void GameApp::mouseMove(int, int)
{
}

void GameApp::mouseWheel(int)
{
}
