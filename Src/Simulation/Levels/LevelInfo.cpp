/*
 * Zeroes the text fields and the goal through value-initialization, then fills the title from the
 * localization, so a new record holds no leftover bytes.
 */
#include "Simulation/Levels/LevelInfo.h"

#include "Simulation/Utf8Text.h"

#include <UI/Localization.h>

#include <cstring>

namespace gw
{

LevelInfo::LevelInfo()
    : index(-1), backgroundIndex(0), title(), description(), authorName(), serverPath(), rewardId(0),
      tested(false), sharedPublicly(false), goal()
{
    const lang::String& text = UI::Localization::Instance()->GetLocalizedString("LEVEL_SHARE_WIDGETRON_DEFAULT");
    CopyStoredText(title, TitleSize, text.c_str());
}

} // namespace gw
