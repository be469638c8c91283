/*
 * Checks GetVisibilityOrder, which fills an int array with item indices in drawing order, judged
 * from each item's position and the direction it looks along. Order() gives the output one extra
 * slot holding -7, so any write past the count shows up as a failure. The table covers single
 * items, ahead, behind and beside cases, a hand-worked stack of five, and lamps that look
 * downwards. Separate tests check that a count of zero writes nothing and that 128 scattered items
 * come out as a permutation.
 */
#include <GameScreen/Rendering/VisibilitySorting.h>

#include <gtest/gtest.h>

#include <vector>

using gw::VisibilityItem;
using gw::Vec2;

namespace
{

// Builds an item with a default handle at (x, y); the direction defaults to straight up.
VisibilityItem ItemAt(float x, float y, Vec2 direction = Vec2{0.0f, 1.0f})
{
    return VisibilityItem{gw::Handle(), Vec2{x, y}, 0.0f, direction};
}

std::vector<int> Order(const std::vector<VisibilityItem>& items)
{
    // One more slot than items, every slot set to -7; the last one must still read -7 after the
    // call.
    std::vector<int> order(items.size() + 1, -7);
    gw::VisibilitySortingUtils::GetVisibilityOrder(order.data(), items.data(), static_cast<int>(items.size()));
    EXPECT_EQ(-7, order.back()) << "written past the count";
    order.pop_back();
    return order;
}

TEST(VisibilityOrder, Table)
{
    const Vec2 up{0.0f, 1.0f};
    const Vec2 down{0.0f, -1.0f};
    struct Case
    {
        const char* name;
        std::vector<VisibilityItem> items;
        std::vector<int> order;
    };
    // With direction up, an item higher along that direction counts as ahead and comes first; one
    // level with the first but to the side keeps the input order.
    const Case cases[] = {
        {"one item", {ItemAt(1.0f, 1.0f)}, {0}},
        {"second ahead of the first", {ItemAt(1.0f, 1.0f, up), ItemAt(1.0f, 2.0f, up)}, {1, 0}},
        {"second behind the first", {ItemAt(1.0f, 1.0f, up), ItemAt(1.0f, 0.5f, up)}, {0, 1}},
        {"beside is not ahead", {ItemAt(1.0f, 1.0f, up), ItemAt(2.0f, 1.0f, up)}, {0, 1}},
        // Five buckets stacked upwards, given bottom first: worked by hand,
        // each pivot moves everything above it before it, so the order
        // comes out top first.
        {"five buckets",
         {ItemAt(0.0f, 0.0f), ItemAt(0.0f, 0.4f), ItemAt(0.1f, 0.2f), ItemAt(0.0f, 0.8f), ItemAt(0.0f, 0.6f)},
         {3, 4, 1, 2, 0}},
        // Lamps look along their down vector: the lower lamp is ahead.
        {"lamps", {ItemAt(1.0f, 2.0f, down), ItemAt(1.1f, 1.5f, down), ItemAt(0.9f, 2.2f, down)}, {1, 0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.order, Order(c.items)) << c.name;
}

TEST(VisibilityOrder, CountZeroWritesNothing)
{
    // Both slots start at -5 and a valid item is passed, so only the count of 0 decides that
    // nothing is written.
    int order[2] = {-5, -5};
    const VisibilityItem item = ItemAt(0.0f, 0.0f);
    gw::VisibilitySortingUtils::GetVisibilityOrder(order, &item, 0);
    EXPECT_EQ(-5, order[0]);
    EXPECT_EQ(-5, order[1]);
}

TEST(VisibilityOrder, ManyItemsGiveAPermutation)
{
    std::vector<VisibilityItem> items;
    // Since 11 * 17 = 187 > 128, the pair (i * 37 mod 11, i * 53 mod 17) differs for every i, so
    // all 128 positions are distinct; (0.6, 0.8) is a unit direction.
    for (int i = 0; i < 128; ++i)
        items.push_back(ItemAt(static_cast<float>((i * 37) % 11), static_cast<float>((i * 53) % 17), Vec2{0.6f, 0.8f}));
    std::vector<int> order = Order(items);
    std::vector<bool> seen(items.size(), false);
    for (int v : order)
    {
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 128);
        // With every value in 0 to 127 and no index seen twice, the 128 entries form a
        // permutation.
        EXPECT_FALSE(seen[v]);
        seen[v] = true;
    }
    // Items on one line along the direction come out farthest first.
    std::vector<VisibilityItem> line;
    for (int i = 0; i < 20; ++i)
        line.push_back(ItemAt(0.0f, static_cast<float>(i)));
    const std::vector<int> lineOrder = Order(line);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(19 - i, lineOrder[i]);
}

} // namespace
