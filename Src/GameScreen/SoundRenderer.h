#ifndef GW_SOUND_RENDERER_H
#define GW_SOUND_RENDERER_H

namespace gw
{

struct AudioSystem;
struct GameResources;
struct WorldState;

// The looping sounds of moving items, kept in step with the items on every
// frame of a running simulation. Each loop's instance lives in its item's
// record (-1 when none); a refused loop is simply tried again on a later
// frame.
namespace SoundRenderer
{

// One frame of the item loops: the skateboard's roll, the magnet's hum, the
// radio-controlled vehicle's motor and the zip line's wire, each at its
// item's position. Objects whose item record is gone are skipped.
void Render(WorldState& world, const GameResources& resources, AudioSystem& audio);

// Stops every item loop and sets it to -1, so that the next run starts its
// loops afresh. The radio controller keeps its current sound identifier.
void StopLoopingSounds(WorldState& world, AudioSystem& audio);

} // namespace SoundRenderer

} // namespace gw

#endif
