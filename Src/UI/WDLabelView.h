#ifndef UI_WDLABELVIEW_H
#define UI_WDLABELVIEW_H

#include "WDView.h"

#include <game/Anchor.h>

namespace game
{
class IFont;
}

namespace UI
{

/**
 * The toolkit's text: a text in a bitmap font drawn at an anchor position
 * inside the frame. The text is the localized text of a key (optionally
 * with one argument in its "{0}"), or a plain text. It is broken into rows
 * at spaces, line breaks ("\n" or a backslash and "n") and, for words wider
 * than the label, inside words on character boundaries; the letters of a
 * row and the rows can be limited, a cut being marked with "...", and the
 * frame can follow the text. A label takes no touches.
 */
class LabelView : public View
{
public:
    /** How UpdateLocale renews the text. */
    enum Type
    {
        /** The key's text without argument when there is a key; plain texts stay. */
        LABEL_TYPE_TEXT = 0,
        /** The key's text with the program's version as argument. */
        LABEL_TYPE_VERSION = 1,
        /** The key's text without argument, even for an empty key. */
        LABEL_TYPE_TITLE = 2
    };

    /** What breaking the text into rows needs of the label. */
    struct WrapSettings
    {
        float width = 0.0f;
        int maxLetters = -1;
        int maxRows = -1;
        bool autoWidth = false;
    };

    LabelView();
    ~LabelView() override = default;

    /** The frame; the font becomes the resource proxy's default font. */
    void Init(const UIRect& frame) override;
    /**
     * Layout keys after the view's: "Font", "FontAnchorH", "FontAnchorV",
     * "AutoResize", "AutoResizeW", "AutoResizeH", "Text", "VersionText",
     * "TitleText", "Wrapping". A layout label names its font.
     */
    void Init(Containers::DataDictionary* item) override;
    void UpdateLocale() override;
    void Draw(gr::Context* context, const UIRect& rect) override;

    virtual void SetFont(const lang::String& name);
    virtual void SetAnchor(const game::Anchor& anchor);
    /** The key's text without argument; null counts as an empty key. */
    virtual void SetText(const char* key);
    /** The key's localized text, formatted with the argument when it is not empty; rows re-broken. */
    virtual void SetText(const lang::String& key, const lang::String& argument);
    /** A text shown as given (titles of downloaded levels); rows re-broken. */
    virtual void SetNonLocalizedText(const lang::String& text);
    virtual void SetWordWrapping(bool wrapping);
    virtual void SetMaxLetters(int maxLetters);
    virtual void SetMaxRows(int maxRows);
    virtual void SetAutoResize(bool width, bool height);
    /** Breaks the text again when wrapping is on. */
    virtual void ReWrap();
    /** Breaks the text into rows and resizes the frame when it follows the text. */
    virtual void WrapText(const lang::String& text);

    const lang::String& GetText() const { return _text; }
    const lang::String& GetTextKey() const { return _textKey; }
    const lang::String& GetFontName() const { return _fontName; }
    bool IsWordWrapping() const { return _wordWrapping; }
    void SetLabelType(Type type) { _labelType = type; }
    Type GetLabelType() const { return _labelType; }
    const lang::Array<lang::String>& GetRows() const { return _rows; }
    game::Anchor GetAnchor() const { return _anchor; }

    /**
     * Breaks text into rows for a label of the settings' width with the
     * font's widths. Rows are valid UTF-8 whatever the text (invalid bytes
     * become "?"), a row cut to fit keeps at least one character, and
     * breaking always ends. Every text gives at least one row: the empty
     * text gives one empty row, as WrapText shows a label without text.
     */
    static void BreakIntoRows(const game::IFont& font, const lang::String& text, const WrapSettings& settings,
                              lang::Array<lang::String>& rows);

protected:
    lang::String _fontName;
    lang::String _text;
    lang::String _textKey;
    game::Anchor _anchor;
    int _maxLetters;
    int _maxRows;
    bool _autoResizeWidth;
    bool _autoResizeHeight;
    bool _wordWrapping;
    lang::Array<lang::String> _rows;
    Type _labelType;
};

} // namespace UI

#endif
