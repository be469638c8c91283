/*
 * Draws outlined text by stacking an inner label in the regular font over this label drawn in the
 * outline font. Each setter passes its value to both labels. SetFont reads the font's "Fonts"
 * entry for the outline font and the offsets, and the offsets inset the inner label on every side.
 * Frame and size changes recompute that inset, so the two texts stay aligned.
 */
#include "CustomUIComponents/OutlineLabelView.h"

#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/assert.h>

namespace UI
{

OutlineLabelView::OutlineLabelView() : _outlineOffsetX(0), _outlineOffsetY(0) {}

void OutlineLabelView::FrameInnerLabel()
{
    const UISize size = GetSize();
    // Example: size 200x50 with offsets 2 and 3 gives an inner frame of (2, 3, 196, 44).
    _innerLabel.SetFrame(UIRect(static_cast<float>(_outlineOffsetX), static_cast<float>(_outlineOffsetY),
                                size.width - 2.0f * _outlineOffsetX, size.height - 2.0f * _outlineOffsetY));
}

void OutlineLabelView::Init(const UIRect& frame)
{
    LabelView::Init(frame);
    // This overload copies no label type to the inner label.
    AddSubview(_innerLabel);
}

void OutlineLabelView::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    LabelView::Init(item);
    // The inner label takes the type read from the item so that both texts are formatted alike.
    _innerLabel.SetLabelType(GetLabelType());
    AddSubview(_innerLabel);
}

void OutlineLabelView::UpdateLocale()
{
    LabelView::UpdateLocale();
    _innerLabel.UpdateLocale();
}

void OutlineLabelView::SetScale(float scale)
{
    LabelView::SetScale(scale);
    _innerLabel.SetScale(scale);
}

void OutlineLabelView::SetAlpha(float alpha)
{
    LabelView::SetAlpha(alpha);
    _innerLabel.SetAlpha(alpha);
}

void OutlineLabelView::SetFrame(const UIRect& frame)
{
    LabelView::SetFrame(frame);
    FrameInnerLabel();
}

void OutlineLabelView::SetPosition(const UIPoint& position)
{
    LabelView::SetPosition(position);
    // The inner label is a subview, so its position stays at the offsets whatever the outer
    // position is.
    _innerLabel.SetPosition(UIPoint(static_cast<float>(_outlineOffsetX), static_cast<float>(_outlineOffsetY)));
}

void OutlineLabelView::SetSize(const UISize& size)
{
    const UISize current = GetSize();
    // A component of -1 keeps the current value. Example: (-1, 40) on a 200x30 label gives 200x40.
    LabelView::SetSize(UISize(size.width == -1.0f ? current.width : size.width,
                              size.height == -1.0f ? current.height : size.height));
    const UISize now = GetSize();
    // The inset is recomputed from the size actually applied, not the size asked for.
    _innerLabel.SetSize(UISize(now.width - 2.0f * _outlineOffsetX, now.height - 2.0f * _outlineOffsetY));
    UpdateViewAnchors(true, false);
}

void OutlineLabelView::SetFont(const lang::String& name)
{
    Containers::DataDictionary* fonts = ResourceProxy::Instance()->GetSettings("Fonts", "Fonts");
    ZO_ASSERT(fonts != NULL);
    // The font's entry is read without a check, so the name must exist in "Fonts".
    Containers::DataDictionary* entry = fonts->GetValueDictionary(name);
    _outlineOffsetX = entry->GetValueInteger("OutlineOffsetX");
    _outlineOffsetY = entry->GetValueInteger("OutlineOffsetY");
    // The offsets are stored before the inner label is framed, so the inset uses the new font's
    // values.
    FrameInnerLabel();
    _innerLabel.SetFont(name);
    // The inner label gets the font by name, while this label draws in the entry's "OutlineFont".
    LabelView::SetFont(entry->GetValueString("OutlineFont"));
}

void OutlineLabelView::SetAnchor(const game::Anchor& anchor)
{
    LabelView::SetAnchor(anchor);
    _innerLabel.SetAnchor(anchor);
}

void OutlineLabelView::SetText(const char* key)
{
    // A null key is passed on as an empty key with no argument.
    SetText(key ? lang::String(key) : lang::String(), lang::String());
}

void OutlineLabelView::SetText(const lang::String& key, const lang::String& argument)
{
    LabelView::SetText(key, argument);
    _innerLabel.SetText(key, argument);
}

void OutlineLabelView::SetNonLocalizedText(const lang::String& text)
{
    LabelView::SetNonLocalizedText(text);
    _innerLabel.SetNonLocalizedText(text);
}

void OutlineLabelView::SetWordWrapping(bool wrapping)
{
    LabelView::SetWordWrapping(wrapping);
    _innerLabel.SetWordWrapping(wrapping);
}

void OutlineLabelView::SetMaxLetters(int maxLetters)
{
    LabelView::SetMaxLetters(maxLetters);
    _innerLabel.SetMaxLetters(maxLetters);
}

void OutlineLabelView::SetMaxRows(int maxRows)
{
    LabelView::SetMaxRows(maxRows);
    _innerLabel.SetMaxRows(maxRows);
}

void OutlineLabelView::ReWrap()
{
    // Without word wrapping neither label is wrapped again; otherwise this label re-wraps its
    // text, then the inner label re-wraps its own.
    if (IsWordWrapping())
    {
        WrapText(GetText());
        _innerLabel.ReWrap();
    }
}

} // namespace UI
