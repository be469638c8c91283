#include "WDButton.h"

namespace UI
{

int32_t Button::_processedTouchId = -1;

bool Button::TouchEventsReservedForButton()
{
    return _processedTouchId != -1;
}

void Button::StopReservingTouchEventsForButton()
{
    _processedTouchId = -1;
}

} // namespace UI
