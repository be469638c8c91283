/*
 * Implements LabelView. Text, localized by key or given as is, is broken into rows that fit the
 * frame width in the label's font. Letter or row limits can cut it with "...", and the frame can
 * then grow to fit. SetText and SetNonLocalizedText wrap at once; the setters for font, limits and
 * auto-resize do not, so ReWrap must follow them. Draw places the rows from the anchor, one
 * leading apart.
 */
#include "WDLabelView.h"

#include "WDLocalization.h"
#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/Version.h>

#include <game/IFont.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace UI
{

namespace
{

/** Length of the valid UTF-8 sequence at i, or 0 when the byte starts none. */
int SequenceLength(const unsigned char* s, int i, int n)
{
    // Ranges follow the UTF-8 standard. C0, C1 and F5 and above start nothing. E0 and F0 exclude
    // overlong forms, ED excludes surrogates, and F4 stops at U+10FFFF. Later bytes need only the
    // 10xxxxxx pattern. Example: C3 A9 gives 2.
    const unsigned char c = s[i];
    if (c < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        length = 2;
    else if (c >= 0xE0 && c <= 0xEF)
    {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    // A sequence cut off by the end of the text counts as invalid.
    if (i + length > n)
        return 0;
    if (s[i + 1] < low || s[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k)
    {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

/** The text with every byte that starts no valid UTF-8 character replaced by "?". */
lang::String ValidUtf8(const lang::String& text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const int n = text.size();
    int i = 0;
    // The first pass finds the end of the valid prefix, so a fully valid text is returned without
    // rebuilding.
    while (i < n)
    {
        const int length = SequenceLength(s, i, n);
        if (length == 0)
            break;
        i += length;
    }
    if (i == n)
        return text;
    lang::String result(text.data(), static_cast<unsigned>(i));
    // From the first bad byte on, each invalid byte becomes one "?" and valid sequences are copied
    // whole: "a", FF, "b" gives "a?b".
    while (i < n)
    {
        const int length = SequenceLength(s, i, n);
        if (length == 0)
        {
            result += '?';
            ++i;
        }
        else
        {
            result += lang::String(text.data() + i, static_cast<unsigned>(length));
            i += length;
        }
    }
    return result;
}

/** The byte count of the valid UTF-8 text without its last character. */
int WithoutLastCharacter(const lang::String& text, int end)
{
    // Steps back over continuation bytes to the lead byte: for "aé" (61 C3 A9) and end 3 it
    // returns 1.
    int i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    return std::max(i, 0);
}

/** The longest prefix of at most limit bytes that ends on a character boundary. */
int BoundaryAtOrBefore(const lang::String& text, int limit)
{
    if (limit >= text.size())
        return text.size();
    int i = limit;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

/** The offset after the character that starts at offset from. */
int NextBoundary(const lang::String& text, int from)
{
    int i = from + 1;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        ++i;
    return std::min(i, text.size());
}

struct Token
{
    enum Kind
    {
        WORD,
        SPACE,
        NEWLINE
    };
    Kind kind;
    lang::String text;
};

std::vector<Token> Tokenise(const lang::String& text)
{
    std::vector<Token> tokens;
    lang::String word;
    bool escaped = false;
    // A backslash is dropped and only marks the next byte: followed by n it makes a row break, and
    // any other byte is kept. Each space or break closes the current word even when it is empty,
    // so "a  b" gives WORD a, SPACE, WORD (empty), SPACE, WORD b.
    for (int i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\')
        {
            escaped = true;
            continue;
        }
        if ((c == 'n' && escaped) || c == '\n' || c == ' ')
        {
            tokens.push_back({Token::WORD, word});
            tokens.push_back({c == ' ' ? Token::SPACE : Token::NEWLINE, lang::String()});
            word = lang::String();
        }
        else
        {
            word += c;
        }
        escaped = false;
    }
    if (word.size() > 0)
        tokens.push_back({Token::WORD, word});
    return tokens;
}

} // namespace

void LabelView::BreakIntoRows(const game::IFont& font, const lang::String& source, const WrapSettings& settings,
                              lang::Array<lang::String>& rows)
{
    const float W = settings.width;
    auto width = [&font](const lang::String& s) { return static_cast<float>(font.getStringWidth(s, 0, INT_MAX)); };
    auto prefix = [](const lang::String& s, int bytes) { return lang::String(s.data(), static_cast<unsigned>(bytes)); };

    rows.clear();
    // Space tokens are skipped. One space is written back after each word that is not the last
    // token, and trailing spaces are stripped at the end.
    std::vector<Token> tokens = Tokenise(ValidUtf8(source));
    lang::String row;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        if (tokens[i].kind == Token::NEWLINE)
        {
            rows.add(row);
            row = lang::String();
            continue;
        }
        if (tokens[i].kind == Token::SPACE)
            continue;

        lang::String word = tokens[i].text;
        // A word wider than the row is split. The head is placed now, and the rest is inserted as
        // the next token for the following pass.
        if (!settings.autoWidth && width(word) > W)
        {
            // The longest head that fits, found by halving over the
            // character boundaries (widths grow with the text); at least one
            // character stays in the head.
            std::vector<int> boundaries;
            for (int b = 0; b < word.size(); b = NextBoundary(word, b))
                boundaries.push_back(b);
            boundaries.push_back(word.size());
            int lowIndex = 0;
            int highIndex = static_cast<int>(boundaries.size()) - 1;
            while (lowIndex < highIndex)
            {
                // The middle rounds up so the loop ends when the two indexes are one apart.
                // lowIndex starts at the empty prefix and moves only to a prefix measured as
                // fitting.
                const int middle = (lowIndex + highIndex + 1) / 2;
                if (width(prefix(word, boundaries[middle])) <= W)
                    lowIndex = middle;
                else
                    highIndex = middle - 1;
            }
            const int low = boundaries[lowIndex];
            int head = low;
            // Even a single character wider than W goes alone on a row, so each split consumes at
            // least one character.
            if (head == 0)
                head = NextBoundary(word, 0);
            if (head < word.size())
                tokens.insert(tokens.begin() + static_cast<long>(i) + 1, Token{Token::WORD, word.substring(head)});
            word = prefix(word, head);
        }

        if (settings.maxLetters >= 1)
        {
            // The limit counts bytes of the row so far plus this word. Example: maxLetters 8, row
            // "hello " and word "world" give 11 bytes, so the row becomes "hello..." and wrapping
            // stops. A limit of 1 or 2 keeps the whole joined text before the "...".
            const lang::String joined = row + word;
            if (joined.size() > settings.maxLetters)
            {
                const int keep = settings.maxLetters - 3;
                row = (keep >= 0 ? prefix(joined, BoundaryAtOrBefore(joined, keep)) : joined) + "...";
                break;
            }
        }

        // A word always goes onto an empty row. The width test includes the space left after the
        // previous word.
        if (settings.autoWidth || row.size() == 0 || width(row + word) <= W)
        {
            row += word;
            if (i + 1 < tokens.size())
                row += ' ';
            continue;
        }

        // When the full row is the last one allowed (for example maxRows 2 with one row stored),
        // it gets "..." and loses characters from its end until it fits W. The rest of the text is
        // dropped.
        if (settings.maxRows >= 1 && rows.size() + 1 >= settings.maxRows)
        {
            int kept = row.size();
            lang::String candidate = row + "...";
            while (width(candidate) > W && kept > 0)
            {
                kept = WithoutLastCharacter(row, kept);
                candidate = prefix(row, kept) + "...";
            }
            rows.add(candidate);
            row = lang::String();
            break;
        }
        rows.add(row);
        row = word + " ";
    }
    // Every text gives a row: the empty text an empty one, as a label shows it.
    if (row.size() > 0 || rows.size() == 0)
        rows.add(row);
    // A row can end with the space appended after its last word; that one space is removed.
    for (int r = 0; r < rows.size(); ++r)
    {
        const lang::String& text = rows[r];
        if (text.size() > 0 && text[text.size() - 1] == ' ')
            rows[r] = prefix(text, text.size() - 1);
    }
}

LabelView::LabelView()
    : _maxLetters(-1), _maxRows(-1), _autoResizeWidth(false), _autoResizeHeight(false), _wordWrapping(true),
      _labelType(LABEL_TYPE_TEXT)
{
    SetInteraction(false);
}

void LabelView::Init(const UIRect& frame)
{
    View::Init(frame);
    // A label built from a frame gets the proxy's default font, because WrapText and Draw need a
    // font name.
    _fontName = ResourceProxy::Instance()->GetDefaultFontName();
}

void LabelView::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    if (item->ContainsKey("Font"))
        SetFont(item->GetValueString("Font"));
    // Each anchor part comes from its own key, parsed by game::Anchor. A part without its key
    // keeps the default-constructed anchor's value.
    game::Anchor anchor;
    if (item->ContainsKey("FontAnchorH"))
    {
        game::Anchor word;
        word.fromString(item->GetValueString("FontAnchorH").c_str());
        anchor.horizontal = word.horizontal;
    }
    if (item->ContainsKey("FontAnchorV"))
    {
        game::Anchor word;
        word.fromString(item->GetValueString("FontAnchorV").c_str());
        anchor.vertical = word.vertical;
    }
    SetAnchor(anchor);
    // Font, anchor and auto-resize are set before any text key because SetText wraps at once with
    // the current settings.
    if (item->ContainsKey("AutoResize") && item->GetValueBool("AutoResize"))
        _autoResizeWidth = _autoResizeHeight = true;
    if (item->ContainsKey("AutoResizeW") && item->GetValueBool("AutoResizeW"))
        _autoResizeWidth = true;
    if (item->ContainsKey("AutoResizeH") && item->GetValueBool("AutoResizeH"))
        _autoResizeHeight = true;
    // When several text keys are present, each later one in this order overwrites the text. The
    // last one's type decides what UpdateLocale redoes.
    if (item->ContainsKey("Text"))
    {
        _labelType = LABEL_TYPE_TEXT;
        SetText(item->GetValueString("Text"), lang::String());
    }
    if (item->ContainsKey("VersionText"))
    {
        _labelType = LABEL_TYPE_VERSION;
        SetText(item->GetValueString("VersionText"), lang::Format("{0}", gw::Version::Get()).format());
    }
    if (item->ContainsKey("TitleText"))
    {
        _labelType = LABEL_TYPE_TITLE;
        SetText(item->GetValueString("TitleText"), lang::String());
    }
    // Wrapping is read after the text. WrapText does not consult it; ReWrap and Draw do.
    if (item->ContainsKey("Wrapping"))
        SetWordWrapping(item->GetValueBool("Wrapping"));
}

void LabelView::UpdateLocale()
{
    View::UpdateLocale();
    switch (_labelType)
    {
    // A text label without a key, as after SetNonLocalizedText, keeps its text on a language
    // change.
    case LABEL_TYPE_TEXT:
        if (_textKey.size() > 0)
            SetText(_textKey, lang::String());
        break;
    case LABEL_TYPE_VERSION:
        SetText(_textKey, lang::Format("{0}", gw::Version::Get()).format());
        break;
    case LABEL_TYPE_TITLE:
        SetText(_textKey, lang::String());
        break;
    }
}

void LabelView::SetFont(const lang::String& name)
{
    _fontName = name;
}

void LabelView::SetAnchor(const game::Anchor& anchor)
{
    _anchor = anchor;
}

void LabelView::SetText(const char* key)
{
    SetText(key ? lang::String(key) : lang::String(), lang::String());
}

void LabelView::SetText(const lang::String& key, const lang::String& argument)
{
    _textKey = key;
    // The key is kept for UpdateLocale. A non-empty argument is formatted into the localized
    // string with lang::Format.
    const lang::String& localized = Localization::Instance()->GetLocalizedString(key);
    _text = argument.size() > 0 ? lang::Format(localized, argument).format() : localized;
    WrapText(_text);
}

void LabelView::SetNonLocalizedText(const lang::String& text)
{
    _textKey = lang::String();
    _text = text;
    WrapText(_text);
}

void LabelView::SetWordWrapping(bool wrapping)
{
    _wordWrapping = wrapping;
}

void LabelView::SetMaxLetters(int maxLetters)
{
    _maxLetters = maxLetters;
}

void LabelView::SetMaxRows(int maxRows)
{
    _maxRows = maxRows;
}

void LabelView::SetAutoResize(bool width, bool height)
{
    _autoResizeWidth = width;
    _autoResizeHeight = height;
}

void LabelView::ReWrap()
{
    // Needed after changing font, limits or auto-resize, since their setters do not wrap. Skipped
    // when wrapping is off.
    if (_wordWrapping)
        WrapText(_text);
}

void LabelView::WrapText(const lang::String& text)
{
    const UISize size = GetSize();
    // With no text or font, or with a fixed axis of zero or negative size, a single empty row
    // stands in for the text and the frame is left as it is.
    if (text.size() == 0 || _fontName.size() == 0 || (!_autoResizeWidth && size.width <= 0.0f) ||
        (!_autoResizeHeight && size.height <= 0.0f))
    {
        _rows.clear();
        _rows.add(lang::String());
        return;
    }
    game::IFont* font = ResourceProxy::Instance()->GetFont(_fontName);
    ZO_ASSERT(font != NULL);
    WrapSettings settings;
    settings.width = size.width;
    settings.maxLetters = _maxLetters;
    settings.maxRows = _maxRows;
    settings.autoWidth = _autoResizeWidth;
    BreakIntoRows(*font, text, settings, _rows);

    if (_autoResizeWidth || _autoResizeHeight)
    {
        ZO_ASSERT(_fontName.size() > 0);
        // Example: descent 5, leading 20 and 3 rows give a height of 65; the width is that of the
        // widest row.
        const int height = font->getMaxDescending() + font->getLeading() * _rows.size();
        int width = 0;
        for (int i = 0; i < _rows.size(); ++i)
            width = std::max(width, font->getStringWidth(_rows[i], 0, INT_MAX));
        SetFrame(UIRect(_frame.x, _frame.y, _autoResizeWidth ? static_cast<float>(width) : _frame.width,
                        _autoResizeHeight ? static_cast<float>(height) : _frame.height));
    }
}

void LabelView::Draw(gr::Context* context, const UIRect& rect)
{
    ZO_ASSERT(_fontName.size() > 0);
    game::IFont* font = ResourceProxy::Instance()->GetFont(_fontName);
    ZO_ASSERT(font != NULL);
    const int leading = font->getLeading();
    const int rows = _rows.size();
    const float W = _frame.width;
    const float H = _frame.height;
    float x = 0.0f;
    if (_anchor.horizontal == game::Anchor::HCENTER)
        x = W * 0.5f;
    else if (_anchor.horizontal == game::Anchor::RIGHT)
        x = W;
    float y = 0.0f;
    // Centred text starts half the extra rows above the middle, in whole pixels by integer
    // division: 3 rows, leading 20 and H 100 give y 30, so rows sit at 30, 50 and 70. Bottom
    // anchoring gives 60, 80 and 100.
    if (_anchor.vertical == game::Anchor::VCENTER)
        y = H * 0.5f - (_wordWrapping ? static_cast<float>(((rows - 1) * leading) / 2) : 0.0f);
    else if (_anchor.vertical == game::Anchor::BOTTOM)
        y = H - (_wordWrapping ? static_cast<float>((rows - 1) * leading) : 0.0f);

    // The view's own drawing comes first, so the text lies on top of it.
    View::Draw(context, rect);
    if (_wordWrapping)
    {
        for (int i = 0; i < rows; ++i)
        {
            font->drawString(context, _rows[i], x, y, _anchor);
            y += static_cast<float>(leading);
        }
    }
    else
    {
        // Unwrapped text goes to the font in one call at the anchor point, and the stored rows are
        // ignored.
        font->drawString(context, _text, x, y, _anchor);
    }
}

} // namespace UI
