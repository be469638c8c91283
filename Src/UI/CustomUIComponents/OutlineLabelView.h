#ifndef UI_OUTLINELABELVIEW_H
#define UI_OUTLINELABELVIEW_H

#include "WDLabelView.h"

namespace UI
{

/**
 * A text drawn twice for an outline: this label in the font's outline
 * font, and an inner label over it in the regular font, inset on each side
 * by the font's outline offsets (the "Fonts" layout's entry of the font:
 * "OutlineFont", "OutlineOffsetX", "OutlineOffsetY"). Texts, anchors,
 * limits, wrapping, scale and opacity go to both labels.
 */
class OutlineLabelView : public LabelView
{
public:
    OutlineLabelView();
    ~OutlineLabelView() override = default;

    void Init(const UIRect& frame) override;
    void Init(Containers::DataDictionary* item) override;
    void UpdateLocale() override;
    void SetScale(float scale) override;
    void SetAlpha(float alpha) override;
    void SetFrame(const UIRect& frame) override;
    void SetPosition(const UIPoint& position) override;
    /** A component of -1 keeps the current width or height; anchors are applied again. */
    void SetSize(const UISize& size) override;

    /** The outline settings of the font: both fonts and the offsets. */
    void SetFont(const lang::String& name) override;
    void SetAnchor(const game::Anchor& anchor) override;
    void SetText(const char* key) override;
    void SetText(const lang::String& key, const lang::String& argument) override;
    void SetNonLocalizedText(const lang::String& text) override;
    void SetWordWrapping(bool wrapping) override;
    void SetMaxLetters(int maxLetters) override;
    void SetMaxRows(int maxRows) override;
    void ReWrap() override;

    int GetOutlineOffsetX() const { return _outlineOffsetX; }
    int GetOutlineOffsetY() const { return _outlineOffsetY; }
    LabelView& GetInnerLabel() { return _innerLabel; }

private:
    int _outlineOffsetX;
    int _outlineOffsetY;
    LabelView _innerLabel;

    void FrameInnerLabel();
};

} // namespace UI

#endif
