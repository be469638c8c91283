#ifndef GAME_SPRITESHEET_H
#define GAME_SPRITESHEET_H

#include <game/Anchor.h>
#include <game/Sprite.h>

#include <gr/Image.h>
#include <io/InputStream.h>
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

class ContainerReader;

/**
 * An image with named rectangles (sprites).
 *
 * A sheet file is the asset container (see ContainerReader) with chunks
 * "SPRT" of version 1: the image's file name (relative to the folder of the
 * sheet file), a 16-bit sprite count (0 or less: none) and per sprite its
 * name, x, y, width, height, pivot x and pivot y as signed 16-bit values. A
 * file without the magic is the older headerless layout: that payload
 * without its version, from the first byte. Other chunks, and "SPRT" chunks
 * of other versions, are skipped.
 *
 * Each "SPRT" chunk makes the image named in it (Context::createImage of
 * the folder of the sheet file joined with the image name) the sheet's
 * image and adds its sprites to the one table; a sprite of a name already
 * there replaces the earlier one. Sprites made for an earlier image keep
 * their texture coordinates and draw from the current image.
 *
 * Reading copies the whole file into memory and parses the copy; nothing
 * is caught, so a sheet that fails to read is never handed out. Failures:
 * the file stream's io::IOException for a missing file; io::IOException
 * "Malformed ZO3D file: {0}" (the file name) for a container length above
 * the bytes left (compared unsigned) and for chunk sizes or skips outside
 * the data; "Unexpected end of file in {0}." (the memory stream) for cut
 * data; "Invalid UTF-8 data in {0}." for a negative string length; and the
 * image's own failures.
 */
class SpriteSheet : public lang::Object
{
public:
    /** Reads a sheet file, container or headerless, and creates its image and sprites. */
    SpriteSheet(gr::Context* context, const lang::String& fileName);

    /**
     * Reads a sheet from a copy of size bytes at data. name stands for the
     * file: it is named in messages and the image is looked for in its
     * folder.
     */
    SpriteSheet(gr::Context* context, const lang::String& name, const void* data, int size);

    /** A sheet over an existing image (held through a reference), without sprites. */
    explicit SpriteSheet(gr::Image* image);

    ~SpriteSheet() override;

    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    /**
     * Creates a sprite on this sheet and stores it under name, releasing a
     * sprite stored under that name before; returns the new sprite.
     */
    Sprite* createSprite(const lang::String& name, int x, int y, int width, int height, int pivotX, int pivotY);

    /** The name-to-sprite table. */
    const lang::Hashtable<lang::String, lang::Ptr<Sprite>>& getSprites() const { return m_sprites; }

    /** The image; null for a sheet whose file had no sprite chunk. */
    gr::Image* getImage() const { return m_image; }

    /** The image's size in pixels; 0 without an image. */
    int getWidth() const;
    int getHeight() const;

    /**
     * Draws a sprite of this sheet scaled to width x height. The anchor's
     * offsets come from the sprite's own size and pivot, never from the
     * requested size (VCENTER and HCENTER halve with an arithmetic shift).
     * With a textured image the corner texture coordinates are used, else
     * the sprite's source rectangle in image pixels.
     */
    void drawSprite(gr::Context* context, const Sprite* sprite, float x, float y, float width, float height,
                    Anchor anchor) const;

    /**
     * The image of an asset file: imageName joined to the folder that holds
     * fileName, made by Context::createImage.
     */
    static gr::Image* createImage(gr::Context* context, const lang::String& fileName, const lang::String& imageName);

private:
    lang::Ptr<gr::Image> m_image;
    lang::Hashtable<lang::String, lang::Ptr<Sprite>> m_sprites;

    void read(gr::Context* context, io::InputStream* memory, const lang::String& fileName);
    void readSprites(gr::Context* context, ContainerReader& reader);
};

} // namespace game

#endif
