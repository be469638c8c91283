/*
 * Loads and frees the interface's resources by loading group and hands them out by name. These are
 * layout dictionaries per scene, plus bitmap fonts, sprite sheets and composite sprite sets held
 * in one game::Resources, plus standalone sprites built from single images. Load and Unload map
 * each group to its files and scenes. Load also builds or re-initialises scenes through the
 * registered scene makers, which live in a static map apart from any instance. Initialize must run
 * before anything that reaches _resources. The game group also sets up the game screen's resources
 * over a scratch buffer, and unloading that group tears them down.
 */
#include "WDResourceProxy.h"

#include <io/PathName.h>

#include "ImageHeader.h"
#include "WDLocalization.h"
#include "WDScene.h"
#include "WDSceneManager.h"

#include <AppServices/AppServices.h>
#include <DataDictionary/DataDictionary.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/Toolbox.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/GameParams.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <io/AppDataInputStream.h>
#include <game/CompoSprite.h>
#include <game/CompoSpriteSet.h>
#include <game/IFont.h>
#include <game/Resources.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <cmath>

namespace UI
{

ResourceProxy* ResourceProxy::_instance = nullptr;

namespace
{

std::map<lang::String, ResourceProxy::SceneMaker>& SceneMakers()
{
    // Being function-local static, the makers can be registered before any ResourceProxy exists
    // and outlive its deletion.
    static std::map<lang::String, ResourceProxy::SceneMaker> makers;
    return makers;
}

const char* const DefaultFont = "FONT_3.dat";

const char* const MenuSheets[] = {"LOGO_LOGO.dat",
                                  "MENU_MENU_MAINMENU.dat",
                                  "BOOKS_BOOK_BACKYARD.dat",
                                  "BOOKS_BOOK_BEDROOM.dat",
                                  "BOOKS_BOOK_CLASSROOM.dat",
                                  "BOOKS_BOOK_MYWIDGETRONS.dat",
                                  "BOOKS_BOOK_TREEHOUSE.dat",
                                  "BOOKS_BOOK_ZORIZOVIROZEZORIR.dat",
                                  "BOOKS_BOOK_LEVELSOFTHEWEEK.dat"};
const char* const MenuScenes[] = {"CreditsScene", "MainMenuScene", "ChapterSelectionScene"};
const char* const GameSheets[] = {"MENU_MENU_INGAME.dat", "MENU_MENU_RESULTS.dat", "MENU_EDITOR.dat"};
const char* const GameScenes[] = {"GameScene", "SandboxScene"};
const char* const CompletionScenes[] = {"ChapterCompleteScene", "ChapterComplete3StarsScene"};

// Both comics of a chapter share one sheet: the begin comic's group (5 + chapter
// index) and the end comic's group (9 + chapter index) load the same file.
const char* ComicSheet(int group)
{
    static const char* const sheets[] = {"COMIC_CH1.dat", "COMIC_CH2.dat", "COMIC_CH3.dat", "COMIC_CH4.dat"};
    ZO_ASSERT(group >= ResourceProxy::LOADING_GROUP_COMIC_BEGIN_1 && group <= ResourceProxy::LOADING_GROUP_COMIC_END_4);
    // With LOADING_GROUP_COMIC_BEGIN_1 at 5, group 7 gives 2 and group 11 gives 6 % 4 = 2, so both
    // load "COMIC_CH3.dat".
    return sheets[(group - ResourceProxy::LOADING_GROUP_COMIC_BEGIN_1) % 4];
}

} // namespace

ResourceProxy* ResourceProxy::Instance()
{
    if (!_instance)
        _instance = new ResourceProxy;
    return _instance;
}

ResourceProxy::ResourceProxy() : _context(nullptr) {}

ResourceProxy::~ResourceProxy()
{
    _settings.clear();
    _resources.reset();
    // The sprites belong to their sheets.
    _sprites.clear();
    _spriteSheets.clear();
    // The allocator forgets the scratch buffer before the buffer is replaced by an empty array, so
    // it never points at freed bytes.
    _allocator.SetBuffer(nullptr);
    _scratchBuffer = lang::Array<unsigned char>();
    if (_instance == this)
        _instance = nullptr;
}

void ResourceProxy::SetSceneMaker(const lang::String& sceneName, const SceneMaker& maker)
{
    // A maker without a create function removes the name, so passing an empty maker unregisters a
    // scene.
    if (maker.create)
        SceneMakers()[sceneName] = maker;
    else
        SceneMakers().erase(sceneName);
}

void ResourceProxy::ClearSceneMakers()
{
    SceneMakers().clear();
}

void ResourceProxy::Initialize(gr::Context* context, const lang::String&)
{
    // Initialize may run once per instance; the path argument is not used. The container gets an
    // empty base path because every call here passes a path already built by SerializationUtils.
    ZO_ASSERT(_resources == NULL);
    _context = context;
    _resources = new game::Resources(context);
    _resources->setPath("");
}

Containers::DataDictionary* ResourceProxy::GetSettings(const lang::String& sceneName, const lang::String& path) const
{
    auto found = _settings.find(sceneName);
    // A scene whose layout was never loaded, or whose entry is null, gives null rather than
    // asserting.
    if (found == _settings.end() || !found->second)
        return nullptr;
    return found->second->GetValueDictionaryAtPath(path);
}

void ResourceProxy::LoadSettings(const lang::String& sceneName, bool common)
{
    // Each scene's layout is read once; loading a group again does not re-read it.
    if (_settings.count(sceneName))
        return;
    // For example, "GameScene" becomes "XML/GameScene.xml", looked up in the part of the bundle
    // that common selects.
    const lang::String fileName = lang::Format("XML/{0}.xml", sceneName).format();
    const lang::String path = gw::SerializationUtils::AllocPathFromBundleAssets(common, fileName);
    std::unique_ptr<Containers::DataDictionary> layout = gw::SerializationUtils::LoadDictionary(path, true);
    // A layout file that is missing or cannot be read stops the program with
    // its name, as a damaged sprite page or font does; an entry missing in a
    // file that reads is a fault of the bundle, left to the assertions.
    if (!layout)
        throw io::IOException(lang::Format("Layout file {0} is missing or damaged", path));
    _settings[sceneName] = std::move(layout);
}

void ResourceProxy::LoadLocalization()
{
    Localization::Instance()->Init(gw::SerializationUtils::AllocPathFromBundleAssets(true, "TEXTS_BASIC.dat"));
    // Scenes already registered with the manager refresh their texts in the newly chosen language.
    SceneManager::Instance()->UpdateLocale();
}

game::IFont* ResourceProxy::CreateBitmapFont(const lang::String& fileName, bool common)
{
    return _resources->createBitmapFont(gw::SerializationUtils::AllocPathFromBundleAssets(common, fileName), false);
}

game::SpriteSheet* ResourceProxy::CreateSpriteSheet(const lang::String& fileName, bool common)
{
    return _resources->createSpriteSheet(gw::SerializationUtils::AllocPathFromBundleAssets(common, fileName), false);
}

void ResourceProxy::CreateCompoSpriteSet(const lang::String& fileName, bool common)
{
    _resources->createCompoSpriteSet(gw::SerializationUtils::AllocPathFromBundleAssets(common, fileName), false);
}

void ResourceProxy::ReleaseSpriteSheet(const lang::String& fileName)
{
    // Releases look only under the path built with common false, which matches every create call
    // in this file. The null check lets them run before Initialize.
    if (_resources)
        _resources->releaseSpriteSheet(gw::SerializationUtils::AllocPathFromBundleAssets(false, fileName));
}

void ResourceProxy::ReleaseCompoSpriteSet(const lang::String& fileName)
{
    if (_resources)
        _resources->releaseCompoSpriteSet(gw::SerializationUtils::AllocPathFromBundleAssets(false, fileName));
}

Scene* ResourceProxy::FindScene(const lang::String& name) const
{
    auto maker = SceneMakers().find(name);
    SceneManager* manager = SceneManager::ExistingInstance();
    if (maker == SceneMakers().end() || !manager)
        return nullptr;
    Scene* scene = manager->GetScene(name);
    // A scene registered under the name but of a class other than the maker's is ignored, so it is
    // neither re-initialised nor de-initialised here.
    return scene && maker->second.isOfClass(scene) ? scene : nullptr;
}

void ResourceProxy::PrepareScene(const lang::String& name)
{
    auto maker = SceneMakers().find(name);
    if (maker == SceneMakers().end())
        return;
    gw::AppServices* app = gw::AppServices::current();
    gw::AudioSystem* audio = app ? app->getAudioSystem() : nullptr;
    if (Scene* scene = FindScene(name))
    {
        // A scene builds its views only while it is not initialised.
        if (!scene->IsInitialized())
            scene->Init(_context, audio);
        return;
    }
    // Only names with a maker can be built. The new scene is initialised before registration, and
    // the maker's registered callback runs last, when the manager already knows the scene.
    Scene* scene = maker->second.create();
    scene->Init(_context, audio);
    SceneManager::Instance()->RegisterScene(*scene);
    if (maker->second.registered)
        maker->second.registered(scene);
}

void ResourceProxy::DeInitScene(const lang::String& name)
{
    // The scene stays registered with the manager; PrepareScene later finds it again through
    // FindScene.
    if (Scene* scene = FindScene(name))
        scene->DeInit();
}

void ResourceProxy::Load(LoadingGroup group)
{
    switch (group)
    {
    case LOADING_GROUP_COMMON:
        // The common group reads the shared layouts and the texts, then creates every bitmap font,
        // so later groups can name any of them.
        LoadSettings("Fonts", false);
        LoadSettings("Dialogs", true);
        LoadSettings("LevelLoadingScene", true);
        LoadSettings("ComicScene", true);
        LoadLocalization();
        for (const char* font : {"FONT_1.dat", "FONT_2.dat", "FONT_3.dat", "FONT_3_OUTLINES.dat", "FONT_4.dat",
                                 "FONT_4_OUTLINES.dat", "NUMBERFONT.dat"})
            CreateBitmapFont(font, false);
        _defaultFontName = DefaultFont;
        break;
    case LOADING_GROUP_SPLASH:
        LoadSettings("SplashScene", true);
        CreateSpriteSheet("SPLASH_SPLASH.dat", false);
        CreateSpriteSheet("MENU_BG.dat", false);
        _defaultFontName = DefaultFont;
        break;
    case LOADING_GROUP_MENUS:
        for (const char* layout : {"MainMenuScene", "CreditsScene", "ChapterSelectionScene", "LevelSelectionScene",
                                   "MyWidgetronsScene", "ZorizOvIrozezorirScene", "FeaturedLevelsScene"})
            LoadSettings(layout, true);
        for (const char* sheet : MenuSheets)
            CreateSpriteSheet(sheet, false);
        CreateCompoSpriteSet("BOOKS_COMPOSPRITES.dat", false);
        for (const char* sheet : {"BACKGROUND_SIMPLIFIED_BACKGROUND_BLUE.dat",
                                  "BACKGROUND_SIMPLIFIED_BACKGROUND_SIMPLIFIED.dat", "MENU_MENU_COMMON.dat",
                                  "POP_UP_POP_UP.dat", "MENU_MENU_LEVELMENU.dat", "MENU_THUMBNAIL.dat"})
            CreateSpriteSheet(sheet, false);
        // The border sheet is only needed, and only created, when the game runs letterboxed.
        if (gw::GameParams::LetterBox)
            CreateSpriteSheet("BORDER_BORDER.dat", false);
        for (const char* scene : MenuScenes)
            PrepareScene(scene);
        _defaultFontName = DefaultFont;
        break;
    case LOADING_GROUP_GAME:
        LoadSettings("GameScene", true);
        LoadSettings("SandboxScene", true);
        // The game screen's resources are set up before PrepareScene initialises the game scenes.
        SetUpGameScreen();
        for (const char* sheet : GameSheets)
            CreateSpriteSheet(sheet, false);
        CreateCompoSpriteSet("MENU_COMPOSPRITES.dat", false);
        for (const char* scene : GameScenes)
            PrepareScene(scene);
        break;
    case LOADING_GROUP_CHAPTER_COMPLETION:
        LoadSettings("ChapterCompleteScene", true);
        LoadSettings("ChapterComplete3StarsScene", true);
        CreateSpriteSheet("MENU_CHAPTER_COMPLETION.dat", false);
        for (const char* scene : CompletionScenes)
            PrepareScene(scene);
        break;
    default:
        // Comic groups load their chapter's sheet and prepare the single ComicScene shared by all
        // comics. Any other value loads nothing but still resets the current font below.
        if (group >= LOADING_GROUP_COMIC_BEGIN_1 && group <= LOADING_GROUP_COMIC_END_4)
        {
            CreateSpriteSheet(ComicSheet(group), false);
            PrepareScene("ComicScene");
        }
        break;
    }
    // GetFont switches the container's current font; each Load puts the default name back. The
    // game, completion and comic groups keep whatever name an earlier group set.
    _resources->useFont(_defaultFontName);
}

void ResourceProxy::Unload(LoadingGroup group)
{
    switch (group)
    {
    case LOADING_GROUP_SPLASH:
        ReleaseSpriteSheet("SPLASH_SPLASH.dat");
        ReleaseSpriteSheet("MENU_BG.dat");
        break;
    case LOADING_GROUP_MENUS:
        // Scenes are de-initialised before the sheets their views draw from are released. Only the
        // sheets in MenuSheets and the books set are freed; the other sheets created for this
        // group and all layouts stay loaded.
        for (const char* scene : MenuScenes)
            DeInitScene(scene);
        // The set's parts come from the sheets: the set goes first.
        ReleaseCompoSpriteSet("BOOKS_COMPOSPRITES.dat");
        for (const char* sheet : MenuSheets)
            ReleaseSpriteSheet(sheet);
        break;
    case LOADING_GROUP_GAME:
        for (const char* scene : GameScenes)
            DeInitScene(scene);
        ReleaseCompoSpriteSet("MENU_COMPOSPRITES.dat");
        for (const char* sheet : GameSheets)
            ReleaseSpriteSheet(sheet);
        // Teardown comes after the game sheets are released.
        TearDownGameScreen();
        break;
    case LOADING_GROUP_CHAPTER_COMPLETION:
        ReleaseSpriteSheet("MENU_CHAPTER_COMPLETION.dat");
        for (const char* scene : CompletionScenes)
            DeInitScene(scene);
        break;
    case LOADING_GROUP_ALL_COMICS:
        // Each comic group is unloaded in turn. Because a chapter's begin and end comics share one
        // sheet, each chapter's sheet is released once for each of its two groups.
        for (LoadingGroup comic : {LOADING_GROUP_COMIC_BEGIN_1, LOADING_GROUP_COMIC_END_1, LOADING_GROUP_COMIC_BEGIN_2,
                                   LOADING_GROUP_COMIC_END_2, LOADING_GROUP_COMIC_BEGIN_3, LOADING_GROUP_COMIC_END_3,
                                   LOADING_GROUP_COMIC_BEGIN_4, LOADING_GROUP_COMIC_END_4})
            Unload(comic);
        break;
    default:
        // The common group stays for the whole run; there is no group above 13.
        if (group < LOADING_GROUP_COMIC_BEGIN_1 || group > LOADING_GROUP_COMIC_END_4)
            ZO_ASSERT(false);
        ReleaseSpriteSheet(ComicSheet(group));
        DeInitScene("ComicScene");
        break;
    }
}

void ResourceProxy::SetUpGameScreen()
{
    // Once per stay in the game screens.
    if (_allocator.HasBuffer())
        return;
    // A zeroed buffer of ScratchBufferSize bytes backs the allocator; HasBuffer then marks the
    // setup as done.
    _scratchBuffer.clear();
    _scratchBuffer.resize(ScratchBufferSize, 0);
    _allocator.SetBuffer(&_scratchBuffer);

    gw::AppServices* app = gw::AppServices::current();
    gw::GameResources* resources = app ? app->getGameScreenResources() : nullptr;
    gw::GraphicsDevice* device = app ? app->getGraphicsDevice() : nullptr;
    // Without application services, game resources or a graphics device, only the buffer is set
    // up, and a later call stops at the HasBuffer check.
    if (!resources || !device)
        return;
    resources->Load(_allocator);
    // The render texture gets a frame buffer; the bound one stays bound.
    const int bound = device->GetFrameBuffer();
    resources->renderFrameBuffer = device->CreateFrameBuffer(resources->renderTexture);
    device->SetFrameBuffer(bound);
    // The item page comes from data: it must be able to size the templates.
    if (gw::PhysicsObjectsUtils::CanInitializeTemplates(resources->itemsPage.frames))
        gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(resources->itemsPage.frames);
    // The tray's button sizes come from the interface page.
    gw::ToolboxUtils::InitializeButtonSizesFromTextures(*resources);
}

void ResourceProxy::TearDownGameScreen()
{
    gw::AppServices* app = gw::AppServices::current();
    gw::GameResources* resources = app ? app->getGameScreenResources() : nullptr;
    gw::GraphicsDevice* device = app ? app->getGraphicsDevice() : nullptr;
    if (resources && device)
    {
        device->DestroyFrameBuffer(resources->renderFrameBuffer);
        resources->renderFrameBuffer = -1;
        resources->Unload();
    }
    // A teardown without a setup leaves the allocator and buffer as they are.
    if (_allocator.HasBuffer())
    {
        _allocator.SetBuffer(nullptr);
        _scratchBuffer = lang::Array<unsigned char>();
    }
}

game::Sprite* ResourceProxy::GetSprite(const lang::String& name) const
{
    // A standalone sprite from LoadSprite takes precedence over a sheet sprite of the same name in
    // the container.
    auto found = _sprites.find(name);
    if (found != _sprites.end() && found->second)
        return found->second;
    return _resources ? _resources->getSprite(name) : nullptr;
}

bool ResourceProxy::LoadSprite(gr::Context* context, const lang::String& name, bool fromBundle, bool common,
                               bool levelThumb)
{
    auto held = _sprites.find(name);
    // A sprite already held is kept as it is. ReloadLoadSpriteFromLevelThumbs releases it first to
    // force a fresh read.
    if (held != _sprites.end() && held->second)
        return true;
    try
    {
        lang::Ptr<gr::Image> image;
        if (fromBundle)
        {
            const lang::String path = levelThumb ? gw::SerializationUtils::AllocPathFromLevelThumbs(name)
                                                 : gw::SerializationUtils::AllocPathFromBundleAssets(common, name);
            image = context->createImage(path);
        }
        else
        {
            // Pictures of the application data come from downloads too: a
            // header that declares more than a thumbnail is refused before
            // the reader allocates its pixels.
            io::AppDataInputStream probe(name);
            int width = 0;
            int height = 0;
            // When the header's size cannot be read, the check is skipped and the image reader
            // decides.
            if (ReadDeclaredImageSize(probe, width, height) && (width > MaxDocsImageSide || height > MaxDocsImageSide))
                return false;
            image = context->createImageFromAppData(name);
        }
        if (!image)
            return false;
        lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(image);
        const int width = sheet->getWidth();
        const int height = sheet->getHeight();
        // Thumbnails pivot at their centre, rounded up: a 75×40 image gets pivot (38, 20). Other
        // pictures pivot at the top-left corner.
        const int pivotX = levelThumb ? static_cast<int>(std::ceil(width * 0.5f)) : 0;
        const int pivotY = levelThumb ? static_cast<int>(std::ceil(height * 0.5f)) : 0;
        game::Sprite* sprite = sheet->createSprite(name, 0, 0, width, height, pivotX, pivotY);
        // The sheet stored under the same name holds the image and the sprite, so the sprite
        // pointer stays usable while that entry exists.
        _sprites[name] = sprite;
        _spriteSheets[name] = sheet;
        return true;
    }
    catch (const lang::Exception&)
    {
        // Missing, damaged or oversized pictures (downloaded ones included)
        // are no reason to stop a screen: the caller shows something else.
        return false;
    }
}

game::Sprite* ResourceProxy::ReloadLoadSpriteFromLevelThumbs(const lang::String& name)
{
    ReleaseSprite(name);
    // The operator[] lookup runs only after a successful load, so it returns the stored sprite
    // rather than inserting an empty entry.
    return LoadSprite(_context, name, true, false, true) ? _sprites[name] : nullptr;
}

game::Sprite* ResourceProxy::ReloadLoadSpriteFromDocs(const lang::String& name)
{
    // Nothing is released first, so a picture already held under this name is returned without
    // being read again.
    return LoadSprite(_context, name, false, false, false) ? _sprites[name] : nullptr;
}

void ResourceProxy::ReleaseSprite(const lang::String& name)
{
    auto found = _sprites.find(name);
    if (found == _sprites.end())
        return;
    // An entry holding null has no sheet to drop.
    const bool held = found->second != nullptr;
    _sprites.erase(found);
    if (held)
        _spriteSheets.erase(name);
}

game::IFont* ResourceProxy::GetFont(const lang::String& name)
{
    // The font is fetched by making it current, and it stays current until the next useFont, such
    // as the one at the end of Load.
    _resources->useFont(name);
    game::IFont* font = _resources->getFont();
    ZO_ASSERT(font != NULL);
    return font;
}

bool ResourceProxy::IsCompoSprite(const lang::String& name) const
{
    return _resources && _resources->findCompoSpriteSet(name) != nullptr;
}

ResourceProxy::ImageGeometry ResourceProxy::GetImageGeometry(const lang::String& name) const
{
    ImageGeometry geometry;
    auto take = [&geometry](const auto* image) {
        ZO_ASSERT(image != 0);
        geometry.width = image->getWidth();
        geometry.height = image->getHeight();
        geometry.pivotX = image->getPivotX();
        geometry.pivotY = image->getPivotY();
    };
    // A name found as a composite set is measured as a composite sprite, anything else as a plain
    // sprite; the assertion in take requires that one of them exists.
    geometry.composite = IsCompoSprite(name);
    if (geometry.composite)
        take(GetCompoSprite(name));
    else
        take(GetSprite(name));
    return geometry;
}

game::CompoSprite* ResourceProxy::GetCompoSprite(const lang::String& name) const
{
    // The composite set is looked up under the sprite's own name, and the sprite is then taken
    // from that set under the same name.
    game::CompoSpriteSet* set = _resources ? _resources->findCompoSpriteSet(name) : nullptr;
    return set ? set->getCompoSprite(name) : nullptr;
}

} // namespace UI
