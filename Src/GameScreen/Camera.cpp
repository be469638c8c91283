#include "GameScreen/Camera.h"

#include "Simulation/GameParams.h"

namespace gw
{

Camera::Camera() : screenWidth(GameParams::NativeScreenWidth)
{
}

} // namespace gw
