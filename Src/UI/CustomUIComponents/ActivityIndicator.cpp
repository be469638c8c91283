/*
 * Spins a centred image while running. Init sizes the view to the image and pivots the image at
 * its centre. StartAnimation and StopAnimation both reset the angle to zero, and Update advances
 * it by speed times elapsed time only while running.
 */
#include "CustomUIComponents/ActivityIndicator.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/assert.h>

namespace UI
{

const float ActivityIndicator::kRotationSpeed = 3.14159265358979f;

namespace
{

const float FullTurn = 2.0f * 3.14159265358979f;

} // namespace

void ActivityIndicator::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    _image.Init(item->GetValueDictionary("ImageIndicator"));
    _image.SetPivot(_image.GetCenter());
    SetSize(_image.GetSize());
    AddSubview(_image);
}

void ActivityIndicator::Update(float dt)
{
    View::Update(dt);
    if (!_running)
        return;
    _rotation += kRotationSpeed * dt;
    // Wraps after a full turn: for example, 6.2 plus 0.314 (a tenth of a second) gives 6.514,
    // which is stored as about 0.231.
    if (_rotation > FullTurn)
        _rotation -= FullTurn;
    _image.SetAngle(_rotation);
}

void ActivityIndicator::Show()
{
    View::Show(true);
}

void ActivityIndicator::Hide()
{
    View::Hide(true);
}

void ActivityIndicator::StartAnimation()
{
    _running = true;
    _rotation = 0.0f;
}

void ActivityIndicator::StopAnimation()
{
    _running = false;
    _rotation = 0.0f;
}

} // namespace UI
