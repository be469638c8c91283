#ifndef UI_FEATUREDLEVELSSCENE_H
#define UI_FEATUREDLEVELSSCENE_H

#include "Scenes/LevelListScene.h"
#include "Views/FeaturedLevelsView.h"

namespace UI
{

/** The featured-levels screen "FeaturedLevelsScene" (see LevelListScene). */
class FeaturedLevelsScene : public LevelListScene<FeaturedLevelsView>
{
public:
    lang::String GetName() const override { return "FeaturedLevelsScene"; }
};

} // namespace UI

#endif
