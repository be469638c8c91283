#include <Simulation/Levels/LevelInfo.h>

#include <support/TestTexts.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace gw;

namespace
{

TEST(LevelInfoTest, DefaultsAndLocalizedTitle)
{
    test::initTestLocalization();
    auto info = std::make_unique<LevelInfo>();
    EXPECT_EQ(info->index, -1);
    EXPECT_EQ(info->backgroundIndex, 0);
    EXPECT_STREQ(info->title, test::DEFAULT_LEVEL_TITLE);
    EXPECT_STREQ(info->description, "");
    EXPECT_STREQ(info->authorName, "");
    EXPECT_STREQ(info->serverPath, "");
    EXPECT_EQ(info->rewardId, 0);
    EXPECT_FALSE(info->tested);
    EXPECT_FALSE(info->sharedPublicly);
    EXPECT_EQ(info->goal.type, 0);
    EXPECT_EQ(info->goal.itemCount, 0);
    EXPECT_EQ(info->goal.itemHandles[8].value, 0u);
    EXPECT_EQ(info->goal.height, 0.0f);
    EXPECT_FALSE(info->goal.negated);

    // A localized title too long for the field is cut before the character
    // that does not fit: 62 ASCII bytes and a two-byte letter leave 62 bytes.
    const std::string longTitle = std::string(62, 'a') + "\xC3\xA9" + "tail";
    test::initTestLocalization(test::textContainer({"en_EN"}, {"LEVEL_SHARE_WIDGETRON_DEFAULT"}, {{longTitle}}));
    auto cut = std::make_unique<LevelInfo>();
    EXPECT_EQ(std::string(cut->title), std::string(62, 'a'));
    EXPECT_EQ(cut->title[63], '\0');
    test::initTestLocalization();
}

} // namespace
