#ifndef GAME_COMPOSPRITESET_H
#define GAME_COMPOSPRITESET_H

#include <game/CompoSprite.h>
#include <game/SpriteProvider.h>

#include <io/InputStream.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace game
{

class ContainerReader;

/**
 * Named composite sprites read from one file.
 *
 * The file is the asset container (see ContainerReader) with chunks "COMP"
 * of version 1 or 2: a count of composite sprites (0 or less: none) and per
 * composite sprite its name, a part count and per part a sprite name and
 * its x and y offsets (signed 16-bit); version 2 follows the parts of each
 * composite sprite with an extra count and that many entries (a string and
 * two 16-bit values) that are read and dropped. Other chunks and versions
 * are skipped. There is no headerless layout: a file without the magic is
 * malformed.
 *
 * Parts are resolved through the provider while the file is read, so the
 * sheets they use must be loaded first; a later composite sprite of a name
 * replaces an earlier one. The set owns its composite sprites, which only
 * point at the sprites of their sheets: release a set before (or with) the
 * sheets it uses.
 *
 * Failures: the file stream's io::IOException for a missing file;
 * io::IOException "Malformed ZO3D file: {0}" (the file name) for a file
 * without the magic, a container length above the bytes left (compared
 * unsigned) and chunk sizes or skips outside the data; "Unexpected end of
 * file in {0}." (the memory stream) for cut data; "Invalid UTF-8 data in
 * {0}." for a negative string length; lang::Exception "Sprite \"{0}\" not
 * loaded while loading {1}" for a part the provider does not know.
 */
class CompoSpriteSet : public lang::Object
{
public:
    /** Reads a composite-sprite file; provider must not be null. */
    CompoSpriteSet(const lang::String& fileName, SpriteProvider* provider);

    /**
     * Reads a set from a copy of size bytes at data; name stands for the
     * file in messages. provider must not be null.
     */
    CompoSpriteSet(const lang::String& name, const void* data, int size, SpriteProvider* provider);

    ~CompoSpriteSet() override;

    CompoSpriteSet(const CompoSpriteSet&) = delete;
    CompoSpriteSet& operator=(const CompoSpriteSet&) = delete;

    /** The name-to-composite table. */
    const lang::Hashtable<lang::String, lang::Ptr<CompoSprite>>& getCompoSprites() const { return m_compoSprites; }

    /** The composite sprite of that name, or null. */
    CompoSprite* getCompoSprite(const lang::String& name) const { return m_compoSprites[name]; }

    /** Stores a composite sprite under name, releasing one stored there before. */
    void add(const lang::String& name, CompoSprite* compoSprite);

private:
    lang::Hashtable<lang::String, lang::Ptr<CompoSprite>> m_compoSprites;

    void read(io::InputStream* memory, const lang::String& fileName, SpriteProvider* provider);
    void readCompoSprites(ContainerReader& reader, int version, SpriteProvider* provider);
};

} // namespace game

#endif
