/*
 * Start-up values of the device parameters (a 1 by 1 screen, scale 1, profile 1024x768), in effect
 * until the application sets them.
 */
#include <Simulation/DeviceParams.h>

namespace gw
{
namespace DeviceParams
{

lang::String Platform("Unknown");
lang::String AssetProfile("1024x768");
bool IsTablet = false;
int ScreenWidth = 1;
int ScreenHeight = 1;
float ScreenAspectRatio = 1.0f;
float ScreenScale = 1.0f;
float AssetScalingForWidescreen = 0.0f;
int LevelThumbProfile = 175;
int SolutionThumbProfile = 140;

} // namespace DeviceParams
} // namespace gw
