#ifndef GW_DEVICEPARAMS_H
#define GW_DEVICEPARAMS_H

#include <lang/String.h>

namespace gw
{

/**
 * Platform, asset profile, screen and thumbnail values of the device, fixed
 * for a run. Set on the main thread while the application object starts;
 * only read afterwards.
 */
namespace DeviceParams
{

/** The device family. */
extern lang::String Platform;

/** The asset profile chosen for the screen. */
extern lang::String AssetProfile;

extern bool IsTablet;

/** The screen's size in pixels. */
extern int ScreenWidth;
extern int ScreenHeight;

/** Width / height. */
extern float ScreenAspectRatio;

extern float ScreenScale;

/** Asset scale factor of the chapter, comic and level-tile screens. */
extern float AssetScalingForWidescreen;

/** Edge of a level thumbnail in pixels. */
extern int LevelThumbProfile;

/** Edge of a solution thumbnail in pixels. */
extern int SolutionThumbProfile;

} // namespace DeviceParams

} // namespace gw

#endif
