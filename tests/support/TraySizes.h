#ifndef TESTS_SUPPORT_TRAYSIZES_H
#define TESTS_SUPPORT_TRAYSIZES_H

// The tray's measured sizes are process-wide: a test that sets its own keeps
// a TraySizesScope, which puts the sizes it found back when it ends.

#include <GameScreen/Toolbox.h>

#include <algorithm>

namespace test
{

class TraySizesScope
{
public:
    TraySizesScope()
        : m_buttonSize(gw::ToolboxUtils::ToolboxButtonSize), m_slideEnd(gw::ToolboxUtils::ToolboxSlideEndSize)
    {
        std::copy(gw::ToolboxUtils::ButtonWidths, gw::ToolboxUtils::ButtonWidths + gw::ItemType::Count, m_widths);
        std::copy(gw::ToolboxUtils::ButtonHeights, gw::ToolboxUtils::ButtonHeights + gw::ItemType::Count, m_heights);
    }
    ~TraySizesScope()
    {
        std::copy(m_widths, m_widths + gw::ItemType::Count, gw::ToolboxUtils::ButtonWidths);
        std::copy(m_heights, m_heights + gw::ItemType::Count, gw::ToolboxUtils::ButtonHeights);
        gw::ToolboxUtils::ToolboxButtonSize = m_buttonSize;
        gw::ToolboxUtils::ToolboxSlideEndSize = m_slideEnd;
    }
    TraySizesScope(const TraySizesScope&) = delete;
    TraySizesScope& operator=(const TraySizesScope&) = delete;

private:
    int m_widths[gw::ItemType::Count];
    int m_heights[gw::ItemType::Count];
    gw::Vec2 m_buttonSize;
    float m_slideEnd;
};

} // namespace test

#endif
