/*
 * SpriteSheet copies a sheet file into memory and parses it through ContainerReader. It creates
 * the image relative to the sheet file's folder and fills a table from name to sprite. Later,
 * drawSprite shifts the position by the anchor and hands the sprite's rectangle to that image. The
 * file and byte constructors parse at once, while the image constructor leaves the table empty.
 */
#include <game/SpriteSheet.h>

#include <game/ContainerReader.h>

#include <gr/Context.h>
#include <io/ByteArrayInputStream.h>
#include <io/PathName.h>
#include <lang/assert.h>

namespace game
{

SpriteSheet::SpriteSheet(gr::Context* context, const lang::String& fileName)
{
    lang::Ptr<io::ByteArrayInputStream> memory = ContainerReader::readFile(fileName);
    read(context, memory, fileName);
}

SpriteSheet::SpriteSheet(gr::Context* context, const lang::String& name, const void* data, int size)
{
    lang::Ptr<io::ByteArrayInputStream> memory = new io::ByteArrayInputStream(data, size);
    read(context, memory, name);
}

SpriteSheet::SpriteSheet(gr::Image* image) : m_image(image) {}

SpriteSheet::~SpriteSheet() = default;

void SpriteSheet::read(gr::Context* context, io::InputStream* memory, const lang::String& fileName)
{
    ZO_ASSERT(context);
    ContainerReader reader(memory, fileName);
    // The lambda parses each sprite payload the reader accepts, so readSprites can run more than
    // once, and each run replaces m_image.
    reader.readVersion1OrHeaderless(ContainerReader::TAG_SPRT, ContainerReader::LENGTH_UNSIGNED,
                                    [&](int) { readSprites(context, reader); });
}

gr::Image* SpriteSheet::createImage(gr::Context* context, const lang::String& fileName,
                                    const lang::String& imageName)
{
    const io::PathName folder = io::PathName(fileName).parent();
    const io::PathName path(lang::String(folder.toString()), imageName);
    return context->createImage(lang::String(path.toString()));
}

void SpriteSheet::readSprites(gr::Context* context, ContainerReader& reader)
{
    io::DataInputStream& in = reader.in();
    // The image is set before any sprite is made, because each Sprite constructor reads its
    // sheet's image to compute texture coordinates.
    m_image = createImage(context, reader.fileName(), in.readUTF());

    // A count of 0 or less holds no sprites.
    const int count = in.readShort();
    for (int i = 0; i < count; ++i)
    {
        const lang::String name = in.readUTF();
        const int x = in.readShort();
        const int y = in.readShort();
        const int width = in.readShort();
        const int height = in.readShort();
        const int pivotX = in.readShort();
        const int pivotY = in.readShort();
        createSprite(name, x, y, width, height, pivotX, pivotY);
    }
}

Sprite* SpriteSheet::createSprite(const lang::String& name, int x, int y, int width, int height, int pivotX,
                                  int pivotY)
{
    // The sprite gets a plain back pointer to this sheet, while the table's Ptr holds the counted
    // reference. put drops any earlier sprite of the same name.
    lang::Ptr<Sprite> sprite = new Sprite(this, x, y, width, height, pivotX, pivotY);
    m_sprites.put(name, sprite);
    return sprite;
}

int SpriteSheet::getWidth() const
{
    return m_image ? m_image->width() : 0;
}

int SpriteSheet::getHeight() const
{
    return m_image ? m_image->height() : 0;
}

void SpriteSheet::drawSprite(gr::Context* context, const Sprite* sprite, float x, float y, float width,
                             float height, Anchor anchor) const
{
    ZO_ASSERT(sprite);
    ZO_ASSERT(m_image);
    const int h = sprite->getHeight();
    const int w = sprite->getWidth();
    switch (anchor.vertical)
    {
    case Anchor::VCENTER:
        // Offsets come from the sprite's own size, halved with a shift. A sprite of height 15
        // moves y up by 7, whatever height was requested.
        y -= static_cast<float>(h >> 1);
        break;
    case Anchor::BOTTOM:
        y -= static_cast<float>(h);
        break;
    case Anchor::BASELINE:
    // BASELINE and VPIVOT both lift the point by the pivot, so the pivot lands on y.
    case Anchor::VPIVOT:
        y -= static_cast<float>(sprite->getPivotY());
        break;
    default:
        break;
    }
    switch (anchor.horizontal)
    {
    case Anchor::HCENTER:
        x -= static_cast<float>(w >> 1);
        break;
    case Anchor::RIGHT:
        x -= static_cast<float>(w);
        break;
    case Anchor::HPIVOT:
        x -= static_cast<float>(sprite->getPivotX());
        break;
    default:
        break;
    }
    // Texture coordinates exist only if the image had a texture when the sprite was made. Without
    // a texture, the pixel source rectangle goes with the destination size.
    if (m_image->getTexture())
        m_image->draw(context, x, y, width, height, sprite->getTextureCoordinates());
    else
        m_image->draw(context, x, y, sprite->getX(), sprite->getY(), w, h, width, height);
}

} // namespace game
