#ifndef GW_GAMEPARAMS_H
#define GW_GAMEPARAMS_H

#include <Math/Rect.h>
#include <Math/Vec2.h>
#include <lang/Array.h>

namespace gw
{

/**
 * Screen and world geometry and the two run-time keys, fixed for a run.
 *
 * They start with neutral defaults and are set on the main thread while the
 * application object starts; everyone else only reads them.
 */
namespace GameParams
{

/** The rendering context's size in pixels. */
extern int ScreenWidth;
extern int ScreenHeight;

/** The screen size over which the level's 1024 x 638 pixels are shown. */
extern int NativeScreenWidth;
extern int NativeScreenHeight;

/** Scale factor of the game view. */
extern float PixelScale;

/** Scale factor of the world view. */
extern float WorldScaleWithFloor;

/** Height of the floor strip in pixels. */
extern float FloorHeightInPixels;

/** Screen orientation (gr::Context::OrientationType). */
extern int Orientation;

extern bool LetterBox;
extern float LetterBoxFrameWidth;
extern float LetterBoxViewportYOffset;

/**
 * Pixels at the native screen's right edge that the tray keeps clear when it
 * shows: the game screen's right sidebar, which is drawn over the world (0
 * until the game screen sets it).
 */
extern float TrayRightInset;

/** Per-axis correction of anchored user-interface positions for the screen's aspect. */
extern Vec2 AnchorAspectCorrectionFactor;

/**
 * Metres, relative to the centre of the selected item's flip handle: the
 * square in which a touch presses it (top 0.1, bottom -0.1, left -0.1,
 * right 0.1).
 */
extern Rect flippingGizmoTouchRect;

/** Metres: the smallest radius by which an item can be picked up. */
const float MinSelectionRadius = 0.2f;

enum
{
    CryptingKeyLength = 32,
    UploadKeyLength = 19
};

/**
 * The AES-256 file key: 32 bytes, zero until the key setup fills it (see
 * GameKeys.h). Never print it.
 */
extern lang::Array<unsigned char> CryptingKey;

/**
 * The upload key: 19 characters, zero until the key setup fills it (see
 * GameKeys.h). Never print it.
 */
extern lang::Array<char> UploadKey;

} // namespace GameParams

} // namespace gw

#endif
