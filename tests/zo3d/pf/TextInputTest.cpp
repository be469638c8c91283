#include <pf/TextInput.h>

#include <gtest/gtest.h>

namespace
{

struct Observer : pf::TextInputObserver
{
    bool acceptInput(const lang::String&, short) override { return true; }
    void inputChanged(const lang::String&) override {}
};

TEST(TextInput, OneInputIsActiveAtATimeAndHidingTheKeyboardEndsIt)
{
    Observer observer;
    pf::TextInput first, second;
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());

    first.activate("abc", &observer);
    EXPECT_TRUE(first.isActive());
    EXPECT_TRUE(pf::TextInput::isVirtualKeyboardVisible());
    EXPECT_EQ(&observer, first.observer());

    second.activate("xyz", &observer);
    EXPECT_FALSE(first.isActive());
    EXPECT_EQ(lang::String(""), first.text());
    EXPECT_TRUE(second.isActive());

    first.deactivate(); // not the active one: the other stays
    EXPECT_TRUE(second.isActive());

    pf::TextInput::hideVirtualKeyboard();
    EXPECT_FALSE(second.isActive());
    EXPECT_EQ(nullptr, second.observer());
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());
    pf::TextInput::hideVirtualKeyboard(); // with none active: nothing
}

TEST(TextInput, DestroyingTheActiveInputHidesTheKeyboard)
{
    {
        pf::TextInput input;
        input.activate("abc", nullptr);
        ASSERT_TRUE(pf::TextInput::isVirtualKeyboardVisible());
    }
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());
}

} // namespace
