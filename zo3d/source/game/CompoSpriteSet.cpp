/*
 * Loads named composite sprites from the asset container's "COMP" chunks, resolving each part's
 * sprite by name through a provider while reading. Both constructors wrap the bytes in a memory
 * stream for read, which requires the container header and has ContainerReader call
 * readCompoSprites for each chunk of version 1 or 2, passing the version along.
 */
#include <game/CompoSpriteSet.h>

#include <game/ContainerReader.h>

#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

namespace game
{

CompoSpriteSet::CompoSpriteSet(const lang::String& fileName, SpriteProvider* sp)
{
    ZO_ASSERT(sp);
    lang::Ptr<io::ByteArrayInputStream> memory = ContainerReader::readFile(fileName);
    read(memory, fileName, sp);
}

CompoSpriteSet::CompoSpriteSet(const lang::String& name, const void* data, int size, SpriteProvider* sp)
{
    ZO_ASSERT(sp);
    lang::Ptr<io::ByteArrayInputStream> memory = new io::ByteArrayInputStream(data, size);
    read(memory, name, sp);
}

CompoSpriteSet::~CompoSpriteSet() = default;

void CompoSpriteSet::read(io::InputStream* memory, const lang::String& fileName, SpriteProvider* provider)
{
    ContainerReader reader(memory, fileName);
    // Without the header there is no fallback layout, so malformed is called at once.
    if (!reader.readHeader(ContainerReader::LENGTH_UNSIGNED))
        reader.malformed();
    // The first callback filters versions; the second gets the version so that version 2's extra
    // block is consumed.
    reader.readChunks(ContainerReader::TAG_COMP, [](int version) { return version == 1 || version == 2; },
                      [&](int version) { readCompoSprites(reader, version, provider); });
}

void CompoSpriteSet::readCompoSprites(ContainerReader& reader, int version, SpriteProvider* provider)
{
    io::DataInputStream& in = reader.in();
    // Counts of 0 or less hold nothing.
    const int count = in.readShort();
    for (int i = 0; i < count; ++i)
    {
        lang::Ptr<CompoSprite> compoSprite = new CompoSprite;
        const lang::String name = in.readUTF();
        const int parts = in.readShort();
        for (int j = 0; j < parts; ++j)
        {
            const lang::String spriteName = in.readUTF();
            // An unknown name gets null from the provider and aborts the whole load before this
            // composite is stored.
            Sprite* sprite = provider->getSprite(spriteName);
            if (!sprite)
                throw lang::Exception(
                    lang::Format("Sprite \"{0}\" not loaded while loading {1}", spriteName, reader.fileName()));
            const int x = in.readShort();
            const int y = in.readShort();
            // Appending at the current count keeps file order as drawing order; each insert
            // recomputes the bounds, so n parts recompute them n times.
            compoSprite->addSprite(compoSprite->getSpriteCount(), spriteName, static_cast<float>(x),
                                   static_cast<float>(y), sprite);
        }
        if (version == 2)
        {
            const int extras = in.readShort();
            for (int j = 0; j < extras; ++j)
            {
                // These reads only advance the stream past each extra entry.
                in.readUTF();
                in.readShort();
                in.readShort();
            }
        }
        add(name, compoSprite);
    }
}

void CompoSpriteSet::add(const lang::String& name, CompoSprite* compoSprite)
{
    m_compoSprites.put(name, compoSprite);
}

} // namespace game
