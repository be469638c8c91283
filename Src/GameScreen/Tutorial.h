#ifndef GW_TUTORIAL_H
#define GW_TUTORIAL_H

#include "Simulation/GameItem.h"

#include <Math/Vec2.h>
#include <lang/Array.h>

namespace gw
{

class TutorialHandState;

// One piece handled by the tutorial's hand, in hand coordinates.
struct ControlledItem
{
    ItemType::Enum type = ItemType::None;
    Vec2 position = Vec2{0.0f, 0.0f};
    float angle = 0.0f;  // radians
    bool visible = false;
};

// The scripted tutorial's state inside the game state. Hand coordinates run
// from 0 to 3.41 across the screen between the letterbox frames and from 0
// at the floor line to 2.12459 at the top.
//
// Copies share the script: copying copies the controlled items and the step
// pointers, not the steps. Neither copying nor destruction deletes steps;
// stopping the tutorial does.
struct TutorialState
{
    int step = 0;              // index of the current hand step
    float stepTime = 0.0f;     // seconds spent in the current step
    int firstProp = -1;        // first tutorial prop of the visual world state in use
    int controlledCount = 0;   // controlled items, and props used from firstProp on
    Vec2 handPosition = Vec2{0.0f, 0.0f};
    float handAlpha = 0.0f;
    float handAngle = 0.0f;    // radians
    int handImage = 0;         // 0 pointing hand, 1 tapping hand
    int dragIndex = -1;        // controlled item that follows the hand
    int orientIndex = -1;      // controlled item that turns towards the hand
    ItemType::Enum dragKind = ItemType::None;
    ItemType::Enum orientKind = ItemType::None;
    lang::Array<ControlledItem> items;
    lang::Array<TutorialHandState*> steps;
    bool running = false;
};

} // namespace gw

#endif
