/*
 * Implements the registry. Sheets and sets are built from the resolved file and stored under their
 * base-name key. Their sprite names are copied into m_registry, so getSprite and
 * findCompoSpriteSet answer with one lookup. createRegistered and releaseRegistered keep the
 * tables and the registry in step, and a replaced object's names are removed before its
 * replacement registers. Fonts skip the registry and only keep the current-font pointer current.
 * Clips hang off the single output, and every clip call except releaseAudio needs that output
 * first.
 */
#include <game/Resources.h>

#include <game/BitmapFont.h>

#include <audio/AudioReader.h>
#include <io/FileFormat.h>
#include <io/FileInputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>

#include <vector>

namespace game
{

namespace
{

/** The object held under key, or null; never inserts. */
template <class T>
T* held(const lang::Hashtable<lang::String, lang::Ptr<T>>& table, const lang::String& key)
{
    return table[key];
}

} // namespace

Resources::Resources(gr::Context* context) : m_context(context), m_currentFont(nullptr) {}

Resources::~Resources()
{
    // Plain pointers into the sheets and sets go first, then the sets that
    // point into the sheets, then the sheets.
    m_registry.clear();
    m_currentFont = nullptr;
    m_compoSets.clear();
    m_sheets.clear();
}

void Resources::setPath(const lang::String& folder)
{
    m_path = io::PathName(folder);
}

lang::String Resources::keyOf(const lang::String& fileName)
{
    // Example: "ui/hud.sheet" and "hud.sheet" both give the key "hud", so they share one entry.
    return io::PathName(fileName).basename();
}

lang::String Resources::resolve(const lang::String& fileName) const
{
    const io::PathName name(fileName);
    return io::PathName(lang::String(m_path.toString()), lang::String(name.toString())).toString();
}

template <class T, class Make>
T* Resources::createRegistered(lang::Hashtable<lang::String, lang::Ptr<T>>& table, const lang::String& fileName,
                               bool reload, Make make)
{
    const lang::String key = keyOf(fileName);
    // Without reload, a held key returns the held object and the file is not read again.
    if (!reload && table.containsKey(key))
        return held(table, key);
    // A reader's exception leaves the registry as it was.
    lang::Ptr<T> object = make(resolve(fileName));
    // Old names go before new ones register. unregisterNames removes by name whoever registered
    // it, so removing after adding would erase names that the new object shares with the old one.
    if (T* old = held(table, key))
        removeSpritesFromRegistry(old);
    addSpritesToRegistry(object, key);
    // put replaces the old object only once the registry no longer points into it.
    table.put(key, object);
    return object;
}

template <class T>
void Resources::releaseRegistered(lang::Hashtable<lang::String, lang::Ptr<T>>& table, const lang::String& fileName)
{
    const lang::String key = keyOf(fileName);
    // held gives null for a key not held, so releasing an unknown file does nothing.
    if (T* object = held(table, key))
    {
        removeSpritesFromRegistry(object);
        table.remove(key);
    }
}

SpriteSheet* Resources::createSpriteSheet(const lang::String& fileName, bool reload)
{
    return createRegistered(m_sheets, fileName, reload,
                            [this](const lang::String& file) { return new SpriteSheet(m_context, file); });
}

void Resources::releaseSpriteSheet(const lang::String& fileName)
{
    releaseRegistered(m_sheets, fileName);
}

CompoSpriteSet* Resources::createCompoSpriteSet(const lang::String& fileName, bool reload)
{
    return createRegistered(m_compoSets, fileName, reload,
                            [this](const lang::String& file) { return new CompoSpriteSet(file, this); });
}

void Resources::releaseCompoSpriteSet(const lang::String& fileName)
{
    releaseRegistered(m_compoSets, fileName);
}

IFont* Resources::createBitmapFont(const lang::String& fileName, bool reload)
{
    const lang::String key = keyOf(fileName);
    if (!reload && m_fonts.containsKey(key))
        return held(m_fonts, key);
    // Fonts register no names, so there is no registry step; a reader exception here leaves
    // m_fonts unchanged.
    lang::Ptr<IFont> font = new BitmapFont(m_context, resolve(fileName));
    m_fonts.put(key, font);
    // The current font is the one held under the current key, never a
    // font the table no longer holds.
    if (m_currentFont && key == m_currentFontName)
        m_currentFont = font;
    return font;
}

void Resources::useFont(const lang::String& name)
{
    if (!m_fontKeys.containsKey(name))
        m_fontKeys.put(name, keyOf(name));
    const auto& keys = m_fontKeys;
    // Reading through the const reference uses the same lookup as held, which never inserts.
    const lang::String& key = keys[name];
    if (IFont* font = held(m_fonts, key))
    {
        m_currentFont = font;
        m_currentFontName = key;
    }
}

Sprite* Resources::getSprite(const lang::String& name)
{
    const auto& registry = m_registry;
    const SpriteEntry& entry = registry[name];
    // A name not registered gives an entry of kind NONE, and a composite's entry has kind
    // COMPOSPRITE, so both give null.
    return entry.kind == SpriteEntry::SPRITE ? static_cast<Sprite*>(entry.object) : nullptr;
}

CompoSpriteSet* Resources::findCompoSpriteSet(const lang::String& name) const
{
    const SpriteEntry& entry = m_registry[name];
    // The set is found again by its owner key rather than kept as a pointer, so a set released
    // since then gives null.
    return entry.kind == SpriteEntry::COMPOSPRITE ? held(m_compoSets, entry.owner) : nullptr;
}

template <class T>
void Resources::registerNames(const lang::Hashtable<lang::String, lang::Ptr<T>>& names, int kind,
                              const lang::String& key)
{
    for (const auto& pair : names)
    {
        // Kind, owner and object are overwritten together, so the last sheet or set to register a
        // name wins.
        SpriteEntry& entry = m_registry[pair.key];
        entry.kind = kind;
        entry.owner = key;
        // The pointer is not owned; it stays valid while the table that holds its sheet or set
        // keeps that object.
        entry.object = pair.value.ptr();
    }
}

template <class T>
void Resources::unregisterNames(const lang::Hashtable<lang::String, lang::Ptr<T>>& names)
{
    // Whoever registered a name last, the object that defines it takes it along.
    for (const auto& pair : names)
        m_registry.remove(pair.key);
}

void Resources::addSpritesToRegistry(SpriteSheet* sheet, const lang::String& key)
{
    registerNames(sheet->getSprites(), SpriteEntry::SPRITE, key);
}

void Resources::addSpritesToRegistry(CompoSpriteSet* set, const lang::String& key)
{
    registerNames(set->getCompoSprites(), SpriteEntry::COMPOSPRITE, key);
}

void Resources::removeSpritesFromRegistry(SpriteSheet* sheet)
{
    unregisterNames(sheet->getSprites());
}

void Resources::removeSpritesFromRegistry(CompoSpriteSet* set)
{
    unregisterNames(set->getCompoSprites());
}

audio::AudioOutput* Resources::requireOutput(const char* message) const
{
    // stopAudioOutput and releaseAudio test the pointer themselves instead of calling here, so
    // they do not throw when there is no output.
    if (!m_audioOutput)
        throw lang::Exception(lang::Format(message));
    return m_audioOutput;
}

audio::AudioOutput* Resources::createAudioOutput(const audio::AudioConfiguration& configuration)
{
    // The member lets go of the old output before the new one is constructed.
    m_audioOutput = nullptr;
    m_audioOutput = new audio::AudioOutput(configuration);
    return m_audioOutput;
}

void Resources::startAudioOutput()
{
    requireOutput("Trying to start audio output but no audio output has been created")->startOutput();
}

void Resources::stopAudioOutput()
{
    if (m_audioOutput)
        m_audioOutput->stopOutput();
}

void Resources::releaseAudioOutput()
{
    m_audioOutput = nullptr;
}

audio::AudioClip* Resources::createAudio(const lang::String& fileName, const lang::String& name, bool stream)
{
    audio::AudioOutput* output = requireOutput("Trying to create audio but no audio output has been created");
    const lang::String file = resolve(fileName);
    lang::Ptr<audio::AudioClip> clip;
    if (stream)
    {
        clip = new audio::AudioClip(output, file);
    }
    else
    {
        io::FileInputStream in(file);
        lang::Ptr<audio::AudioReader> reader = new audio::AudioReader(&in, io::guessFileFormat(fileName));
        std::vector<char> data;
        int size = reader->dataSize();
        if (size >= 0)
        {
            data.resize(static_cast<size_t>(size));
            // A size of zero skips readData, and the clip is built from an empty buffer.
            size = size > 0 ? reader->readData(data.data(), 0, size) : 0;
        }
        else
        {
            // The size shows only when decoding ends: read pieces until one
            // comes back short.
            const int PIECE = 4096;
            size = 0;
            for (;;)
            {
                // Example: 10000 decoded bytes arrive as reads of 4096, 4096 and 1808, so size
                // ends at 10000 in a 12288-byte buffer, and only size bytes go into the clip. A
                // length that is an exact multiple of PIECE ends with one read giving 0.
                data.resize(static_cast<size_t>(size) + PIECE);
                const int n = reader->readData(data.data() + size, size, PIECE);
                size += n;
                if (n < PIECE)
                    break;
            }
        }
        const audio::AudioConfiguration configuration(reader->channels(), reader->bitsPerSample(),
                                                      reader->sampleRate());
        clip = new audio::AudioClip(output, data.data(), size, configuration);
    }
    // The old clip's instances end before put drops the registry's reference to it.
    if (audio::AudioClip* old = held(m_clips, name))
        output->stopClip(old);
    m_clips.put(name, clip);
    return clip;
}

int Resources::playAudio(const lang::String& name, float volume, bool loop, int track) const
{
    audio::AudioOutput* output = requireOutput("Trying to play audio clip but no audio output has been created");
    audio::AudioClip* clip = held(m_clips, name);
    return clip ? output->playClip(clip, volume, loop, track) : -1;
}

void Resources::stopAudio(const lang::String& name) const
{
    audio::AudioOutput* output = requireOutput("Trying to stop audio clip but no audio output has been created");
    if (audio::AudioClip* clip = held(m_clips, name))
        output->stopClip(clip);
}

void Resources::releaseAudio(const lang::String& name)
{
    audio::AudioClip* clip = held(m_clips, name);
    if (!clip)
        return;
    // Unlike stopAudio, a missing output is no error here, and the clip is still dropped.
    if (m_audioOutput)
        m_audioOutput->stopClip(clip);
    m_clips.remove(name);
}

} // namespace game
