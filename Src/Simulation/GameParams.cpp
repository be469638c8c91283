/*
 * Defines the shared screen, world and key parameters with neutral starting values: sizes and
 * scales start at 1 and offsets and insets at 0 until start-up sets them. Both key arrays are
 * allocated at static initialisation with their fixed lengths.
 */
#include <Simulation/GameParams.h>

namespace gw
{
namespace GameParams
{

int ScreenWidth = 1;
int ScreenHeight = 1;
int NativeScreenWidth = 1;
int NativeScreenHeight = 1;
float PixelScale = 1.0f;
float WorldScaleWithFloor = 1.0f;
float FloorHeightInPixels = 0.0f;
int Orientation = 0;
bool LetterBox = false;
float LetterBoxFrameWidth = 0.0f;
float LetterBoxViewportYOffset = 0.0f;
float TrayRightInset = 0.0f;
Vec2 AnchorAspectCorrectionFactor = {1.0f, 1.0f};
Rect flippingGizmoTouchRect = {0.1f, -0.1f, -0.1f, 0.1f};

lang::Array<unsigned char> CryptingKey(CryptingKeyLength);
lang::Array<char> UploadKey(UploadKeyLength);

} // namespace GameParams
} // namespace gw
