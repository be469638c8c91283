// Fuzz target of the composite-sprite reader: any bytes, read as a set
// whose parts name the sprites P (10 x 10, pivot (5, 5)) and Q (4 x 4), either
// build a set or fail with lang::Exception; never assert, crash or read
// outside the data. A set that reads has every composite drawn under each
// anchor, straight and turned.
#include <zo3d/game/AssetTestSupport.h>

#include <game/Anchor.h>
#include <game/CompoSpriteSet.h>

#include <gr/RenderState2D.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    assettest::TableProvider provider;
    provider.add("P", 10, 10, 5, 5);
    provider.add("Q", 4, 4, 0, 0);
    lang::Ptr<game::CompoSpriteSet> set;
    try
    {
        set = new game::CompoSpriteSet("fuzz/ui/menu.dat", data, static_cast<int>(size), &provider);
    }
    catch (const lang::Exception&)
    {
        return 0;
    }
    assettest::AssetContext context;
    gr::RenderState2D& state = context.getRenderState2D();
    for (float angle : {0.0f, -0.0f, 0.5f})
    {
        state.angle = angle;
        for (const auto& pair : set->getCompoSprites())
        {
            set->getCompoSprite(pair.key);
            for (int v = game::Anchor::TOP; v <= game::Anchor::VPIVOT; ++v)
                pair.value->draw(&context, 1.0f, 2.0f, game::Anchor(v, v % 4));
        }
    }
    return 0;
}
