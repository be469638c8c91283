/*
 * Checks that ZO_ASSERT aborts printing a failed condition's text and evaluates a passing
 * condition exactly once.
 */
#include <lang/assert.h>

#include <gtest/gtest.h>

TEST(AssertDeathTest, PrintsConditionTextAndAborts)
{
    int index = 5;
    int m_size = 3;
    EXPECT_DEATH(ZO_ASSERT(index >= 0 && index < m_size), "index >= 0 && index < m_size");
}

TEST(Assert, PassingConditionDoesNothing)
{
    int calls = 0;
    ZO_ASSERT(++calls == 1);
    EXPECT_EQ(calls, 1);
}
