/*
 * Starts the camera with its screen width set to the game's native screen width.
 */
#include "Camera.h"

#include "GameParams.h"

namespace gw
{

Camera::Camera() : screenWidth(GameParams::NativeScreenWidth)
{
}

} // namespace gw
