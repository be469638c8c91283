#ifndef GAME_RESOURCES_H
#define GAME_RESOURCES_H

#include <game/CompoSprite.h>
#include <game/CompoSpriteSet.h>
#include <game/IFont.h>
#include <game/Sprite.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>

#include <audio/AudioClip.h>
#include <audio/AudioConfiguration.h>
#include <audio/AudioOutput.h>
#include <io/PathName.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{

/**
 * The name-keyed registry that loads, owns and releases sprite sheets,
 * composite-sprite sets, bitmap fonts and audio clips, resolves sprite
 * names across the sheets and sets it holds, remembers the current font
 * and owns the audio output its clips play through.
 *
 * Sheets, sets and fonts are keyed by the base name of the file name given
 * at creation (no folder, no suffix): two files of one base name share a
 * key. The file read is the normalised file name joined to the base path.
 * Clips are keyed by the name given to createAudio.
 *
 * Every sprite of a loaded sheet and every composite sprite of a loaded set
 * is registered under its name; a later sheet or set overwrites an entry of
 * the same name, and releasing a sheet or set removes every name it
 * defines, whoever registered it last. A set resolves its parts only
 * through the sheet sprites registered when it loads, so load the sheets
 * first, and release a set before (or with) the sheets it uses.
 *
 * A load that fails (the reader's exception reaches the caller) hands
 * nothing out and leaves the registry as it was. Names not held are no
 * error. Used on the main thread only.
 */
class Resources : public lang::Object, public SpriteProvider
{
public:
    /** What a registered sprite name stands for. */
    struct SpriteEntry
    {
        enum Kind
        {
            NONE = 0,
            SPRITE = 1,
            COMPOSPRITE = 2,
        };

        /** NONE, SPRITE or COMPOSPRITE. */
        int kind = NONE;
        /** The key of the sheet or set that registered the name. */
        lang::String owner;
        /** The Sprite or CompoSprite, owned by its sheet or set. */
        lang::Object* object = nullptr;
    };

    /** Empty tables, no audio output, no current font, empty base path. context may be null (audio only). */
    explicit Resources(gr::Context* context);
    ~Resources() override;

    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    /** The base folder of the file names given from now on. */
    void setPath(const lang::String& folder);

    /**
     * The sheet held under the file's key, read first when none is held or
     * when reload is true; a reload replaces the old sheet's names.
     */
    SpriteSheet* createSpriteSheet(const lang::String& fileName, bool reload);

    /** Unloads the sheet held under the file's key and its names; nothing when none is held. */
    void releaseSpriteSheet(const lang::String& fileName);

    /** As createSpriteSheet, for composite-sprite sets, which resolve their parts through this registry. */
    CompoSpriteSet* createCompoSpriteSet(const lang::String& fileName, bool reload);

    /** As releaseSpriteSheet, for composite-sprite sets. */
    void releaseCompoSpriteSet(const lang::String& fileName);

    /**
     * As createSpriteSheet, for bitmap fonts (which register no names).
     * Fonts go with the registry. Reloading the current font makes the new
     * font current.
     */
    IFont* createBitmapFont(const lang::String& fileName, bool reload);

    /**
     * Makes the font held under the name's base name current; a name whose
     * base name holds no font changes nothing. Each name is taken apart
     * once: later calls with it (a label's every draw) allocate nothing.
     */
    void useFont(const lang::String& name);

    /** The current font; null before the first successful useFont. */
    IFont* getFont() const { return m_currentFont; }

    /** The sheet sprite registered under name; null for any other name, a composite's included. */
    Sprite* getSprite(const lang::String& name) override;

    /**
     * For the name of a registered composite sprite, the set held under the
     * key that registered it (null when none is held there any more); null
     * for every other name.
     */
    CompoSpriteSet* findCompoSpriteSet(const lang::String& name) const;

    /** Drops the present output and creates a new one, not started. */
    audio::AudioOutput* createAudioOutput(const audio::AudioConfiguration& configuration);

    /** Starts the output; throws lang::Exception without one. */
    void startAudioOutput();

    /** Stops the output when one exists. */
    void stopAudioOutput();

    /** Drops the registry's reference to the output. */
    void releaseAudioOutput();

    /**
     * Loads a clip and registers it under name; a clip registered there
     * before has its instances ended and is replaced. stream true keeps the
     * file open and decodes while playing; false decodes all of it now, by
     * the kind fileName's suffix gives. Throws lang::Exception without an
     * output, and the audio readers' exceptions.
     */
    audio::AudioClip* createAudio(const lang::String& fileName, const lang::String& name, bool stream);

    /**
     * Plays the named clip and returns the new instance's identifier; -1
     * for a name without a clip and when the mixer refuses. Throws
     * lang::Exception without an output.
     */
    int playAudio(const lang::String& name, float volume, bool loop, int track) const;

    /** Ends every instance of the named clip. Throws lang::Exception without an output. */
    void stopAudio(const lang::String& name) const;

    /** Ends the named clip's instances (when an output exists) and drops the clip. */
    void releaseAudio(const lang::String& name);

private:
    gr::Context* m_context;
    lang::Ptr<audio::AudioOutput> m_audioOutput;
    IFont* m_currentFont;
    lang::String m_currentFontName;
    io::PathName m_path;
    lang::Hashtable<lang::String, lang::Ptr<SpriteSheet>> m_sheets;
    lang::Hashtable<lang::String, lang::Ptr<CompoSpriteSet>> m_compoSets;
    lang::Hashtable<lang::String, lang::Ptr<IFont>> m_fonts;
    /** The key of every name useFont was given (the names are the few the layouts and screens use). */
    lang::Hashtable<lang::String, lang::String> m_fontKeys;
    lang::Hashtable<lang::String, lang::Ptr<audio::AudioClip>> m_clips;
    lang::Hashtable<lang::String, SpriteEntry> m_registry;

    /** The key of a file name: its base name. */
    static lang::String keyOf(const lang::String& fileName);

    /** The file read for a file name: the normalised name joined to the base path. */
    lang::String resolve(const lang::String& fileName) const;

    /**
     * The object held under the file's key in table, made by make(file)
     * first when none is held or when reload is true; its names replace the
     * old object's in the sprite registry.
     */
    template <class T, class Make>
    T* createRegistered(lang::Hashtable<lang::String, lang::Ptr<T>>& table, const lang::String& fileName,
                        bool reload, Make make);

    /** Drops the object held under the file's key in table, and its names. */
    template <class T>
    void releaseRegistered(lang::Hashtable<lang::String, lang::Ptr<T>>& table, const lang::String& fileName);

    /** Registers every name of a sheet's or set's table as kind, owned by key. */
    template <class T>
    void registerNames(const lang::Hashtable<lang::String, lang::Ptr<T>>& names, int kind, const lang::String& key);

    /** Removes every name of a sheet's or set's table from the registry. */
    template <class T>
    void unregisterNames(const lang::Hashtable<lang::String, lang::Ptr<T>>& names);

    void addSpritesToRegistry(SpriteSheet* sheet, const lang::String& key);
    void addSpritesToRegistry(CompoSpriteSet* set, const lang::String& key);
    void removeSpritesFromRegistry(SpriteSheet* sheet);
    void removeSpritesFromRegistry(CompoSpriteSet* set);

    /** The output, or lang::Exception with message when there is none. */
    audio::AudioOutput* requireOutput(const char* message) const;
};

} // namespace game

#endif
