// Fuzz target of the sprite-sheet reader: any bytes, read as a sheet file
// beside its image, either build a sheet or fail with lang::Exception; never
// assert, crash or read outside the data. A sheet that reads has every
// sprite drawn under each anchor, from an image with and without a texture.
#include <zo3d/game/AssetTestSupport.h>

#include <game/Anchor.h>
#include <game/SpriteSheet.h>

#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    for (bool textured : {false, true})
    {
        assettest::AssetContext context;
        context.textured = textured;
        lang::Ptr<game::SpriteSheet> sheet;
        try
        {
            sheet = new game::SpriteSheet(&context, "fuzz/ui/menu.dat", data, static_cast<int>(size));
        }
        catch (const lang::Exception&)
        {
            return 0;
        }
        sheet->getWidth();
        sheet->getHeight();
        for (const auto& pair : sheet->getSprites())
        {
            for (int v = game::Anchor::TOP; v <= game::Anchor::VPIVOT; ++v)
                pair.value->draw(&context, 1.0f, 2.0f, game::Anchor(v, v % 4));
            pair.value->draw(&context, 0.0f, 0.0f, 3.0f, 4.0f, game::Anchor());
        }
    }
    return 0;
}
