#ifndef GAME_SPRITEPROVIDER_H
#define GAME_SPRITEPROVIDER_H

#include <lang/String.h>

namespace game
{

class Sprite;

/** Where composite-sprite sets find the sprites their parts name. */
class SpriteProvider
{
public:
    /** The sprite loaded under name, or null when there is none. */
    virtual Sprite* getSprite(const lang::String& name) = 0;

protected:
    ~SpriteProvider() = default;
};

} // namespace game

#endif
