#ifndef UI_LOCALIZATION_H
#define UI_LOCALIZATION_H

// UI::Localization, the holder of the game's texts, is declared in
// WDLocalization.h; this name is kept for callers outside the toolkit.
#include "WDLocalization.h"

#endif
