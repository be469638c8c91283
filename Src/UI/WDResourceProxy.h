#ifndef UI_WDRESOURCEPROXY_H
#define UI_WDRESOURCEPROXY_H

#include <DataStructures/SequentialAllocator.h>

#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <functional>
#include <map>
#include <memory>

namespace gr
{
class Context;
}

namespace game
{
class Resources;
class Sprite;
class SpriteSheet;
class CompoSprite;
class IFont;
} // namespace game

namespace Containers
{
class DataDictionary;
}

namespace UI
{

class Scene;

/**
 * The process-wide way of the user interface to its assets. It owns the
 * registry of sprite sheets, composite-sprite sets and bitmap fonts and
 * organises what is resident into loading groups (fixed lists of layouts,
 * fonts, texts, sheets, sets and scenes loaded and released together), keeps
 * the layout of every scene whose layout was loaded, a table of single
 * sprites read from one image file each (level thumbnails, pictures in the
 * application data), the default font's name and the game screen's scratch
 * memory. Main thread only.
 *
 * Scenes of the groups are made through a table from scene name to a maker,
 * which the application fills; a name without an entry makes no scene (the
 * group still loads its files).
 */
class ResourceProxy
{
public:
    enum LoadingGroup
    {
        LOADING_GROUP_COMMON = 0,
        LOADING_GROUP_SPLASH = 1,
        LOADING_GROUP_MENUS = 2,
        LOADING_GROUP_GAME = 3,
        LOADING_GROUP_CHAPTER_COMPLETION = 4,
        LOADING_GROUP_COMIC_BEGIN_1 = 5,
        LOADING_GROUP_COMIC_BEGIN_2 = 6,
        LOADING_GROUP_COMIC_BEGIN_3 = 7,
        LOADING_GROUP_COMIC_BEGIN_4 = 8,
        LOADING_GROUP_COMIC_END_1 = 9,
        LOADING_GROUP_COMIC_END_2 = 10,
        LOADING_GROUP_COMIC_END_3 = 11,
        LOADING_GROUP_COMIC_END_4 = 12,
        LOADING_GROUP_ALL_COMICS = 13
    };

    /** Longest side of a picture read from the application data (thumbnails). */
    static constexpr int MaxDocsImageSide = 1024;

    /** Bytes of the game screen's scratch memory while group 3 is loaded. */
    static constexpr int ScratchBufferSize = 4718592;

    /**
     * How a group makes the scene of one name: create makes a new scene of
     * its class; isOfClass tells whether a registered scene is of that
     * class (another class under the name counts as missing); registered,
     * when set, runs once right after the new scene was registered (the game
     * scenes take the game-screen controller there).
     */
    struct SceneMaker
    {
        std::function<Scene*()> create;
        std::function<bool(Scene*)> isOfClass;
        std::function<void(Scene*)> registered;

        /** A maker for the class S, with a default constructor. */
        template <class S>
        static SceneMaker Of(std::function<void(Scene*)> registered = nullptr)
        {
            return {[]() -> Scene* { return new S; },
                    [](Scene* scene) { return dynamic_cast<S*>(scene) != nullptr; }, std::move(registered)};
        }
    };

    /** The single instance, created on first use. */
    static ResourceProxy* Instance();
    /** The instance when one exists, else null. */
    static ResourceProxy* ExistingInstance() { return _instance; }

    /**
     * Deletes the layouts, the registry (with everything it holds) and the
     * single sprites' sheets, frees the scratch memory and clears the
     * instance pointer.
     */
    ~ResourceProxy();

    ResourceProxy(const ResourceProxy&) = delete;
    ResourceProxy& operator=(const ResourceProxy&) = delete;

    /** Enters (or, with an empty maker, removes) the maker of a scene name. */
    static void SetSceneMaker(const lang::String& sceneName, const SceneMaker& maker);
    /** Empties the scene-maker table. */
    static void ClearSceneMakers();

    /**
     * Creates the registry on the context, with an empty base path: every
     * file name given to it is a whole path. Once only (assertion). The
     * folder argument is not used.
     */
    void Initialize(gr::Context* context, const lang::String& folder);

    /** Loads a group's files and prepares its scenes; cheap for a loaded group. */
    void Load(LoadingGroup group);
    /** Releases a group's sheets and sets and de-initialises its scenes. */
    void Unload(LoadingGroup group);

    /**
     * The dictionary at path ("/" between keys) inside the layout loaded
     * for the scene name; null when that layout was never loaded, could not
     * be read, or has nothing at the path.
     */
    Containers::DataDictionary* GetSettings(const lang::String& sceneName, const lang::String& path) const;

    /** Reads "XML/<scene>.xml" once; a file that cannot be read leaves null. */
    void LoadSettings(const lang::String& sceneName, bool common);

    /** Loads the texts ("Common/TEXTS_BASIC.dat") and refreshes every scene's texts. */
    void LoadLocalization();

    game::IFont* CreateBitmapFont(const lang::String& fileName, bool common);
    game::SpriteSheet* CreateSpriteSheet(const lang::String& fileName, bool common);
    void CreateCompoSpriteSet(const lang::String& fileName, bool common);

    /** The single sprite of the name, else the registry's sprite of that name, else null. */
    game::Sprite* GetSprite(const lang::String& name) const;

    /**
     * Reads one image as a single sprite: from the bundle (a level
     * thumbnail or an asset below "Common/" or the asset profile) or from
     * the application data. True when the sprite is held afterwards. A file
     * that is missing or cannot be decoded (damaged, too large, not an
     * image) gives false and keeps nothing.
     */
    bool LoadSprite(gr::Context* context, const lang::String& name, bool fromBundle, bool common, bool levelThumb);
    /** A bundle level thumbnail read afresh; its pivot is its centre. Null on failure. */
    game::Sprite* ReloadLoadSpriteFromLevelThumbs(const lang::String& name);
    /**
     * A picture of the application data, read once until released. Null on
     * failure, also for a PNG or JPEG whose header declares a side over
     * MaxDocsImageSide.
     */
    game::Sprite* ReloadLoadSpriteFromDocs(const lang::String& name);
    /** Deletes the single sprite of the name and its sheet; nothing for a name not held. */
    void ReleaseSprite(const lang::String& name);

    /** Makes the font current when held, and returns the current font (assertion when none). */
    game::IFont* GetFont(const lang::String& name);
    const lang::String& GetDefaultFontName() const { return _defaultFontName; }
    bool IsCompoSprite(const lang::String& name) const;
    game::CompoSprite* GetCompoSprite(const lang::String& name) const;

    /** Size and pivot of a composite sprite, else of a sprite, of the name. */
    struct ImageGeometry
    {
        bool composite = false;
        int width = 0;
        int height = 0;
        int pivotX = 0;
        int pivotY = 0;
    };
    /** The geometry of the image of the name; asserts that one exists. */
    ImageGeometry GetImageGeometry(const lang::String& name) const;

    game::Resources* GetResources() const { return _resources; }
    gw::SequentialAllocator& GetAllocator() { return _allocator; }
    bool HasScratchBuffer() const { return _allocator.HasBuffer(); }

private:
    static ResourceProxy* _instance;

    lang::Ptr<game::Resources> _resources;
    std::map<lang::String, game::Sprite*> _sprites;
    std::map<lang::String, lang::Ptr<game::SpriteSheet>> _spriteSheets;
    lang::String _defaultFontName;
    std::map<lang::String, std::unique_ptr<Containers::DataDictionary>> _settings;
    gr::Context* _context;
    lang::Array<unsigned char> _scratchBuffer;
    gw::SequentialAllocator _allocator;

    ResourceProxy();

    void PrepareScene(const lang::String& name);
    void DeInitScene(const lang::String& name);
    Scene* FindScene(const lang::String& name) const;
    void ReleaseSpriteSheet(const lang::String& fileName);
    void ReleaseCompoSpriteSet(const lang::String& fileName);
    void SetUpGameScreen();
    void TearDownGameScreen();
};

} // namespace UI

#endif
