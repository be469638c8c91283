// Fuzzes what the toolkit reads from outside, on the toolkit's fixture
// bundle.
//
// With the first input byte even, the rest is a layout file of the bundle
// (see FuzzLayout).
//
// With the first byte odd, the rest is what the player types into a text
// field: pieces separated by 0xFF bytes are typed chunks (a paste, an input
// method's word); 0xFE is Backspace. Whatever is typed, the field's text
// stays valid UTF-8, under its length limit, and holds only characters its
// font draws and that are not among its invalid characters.
//
// Whatever the bytes, nothing asserts or crashes.

#include <support/UiBundle.h>

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <WDEvent.h>
#include <WDTextFieldView.h>

#include <game/BitmapFont.h>
#include <lang/AESUtil.h>
#include <lang/Exception.h>
#include <pf/TextInput.h>
#include <pf/WebPageText.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

test::UiBundle& Bundle()
{
    static test::UiBundle* bundle = [] {
        test::UiBundle* b = new test::UiBundle();
        b->proxy().Load(UI::ResourceProxy::LOADING_GROUP_COMMON);
        return b;
    }();
    return *bundle;
}

UI::Event TouchAt(float x, float y)
{
    UI::Event touch;
    touch.kind = UI::Event::KIND_TOUCH;
    touch.identifier = 1;
    touch.x = x;
    touch.y = y;
    touch.taps = 1;
    return touch;
}

// The bytes as a layout file of the bundle, enciphered as the content tool
// writes them (second byte even) or as they are: the layout reader either
// gives a dictionary, or the resource proxy refuses the file with an error
// that names it. (Building views from an arbitrary dictionary is not
// fuzzed: the views treat an entry that is missing or of another kind in a
// layout file that reads as a fault of the bundle, and assert.)
void FuzzLayout(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    test::UiBundle& bundle = Bundle();
    std::vector<uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) == 0)
    {
        lang::Array<unsigned char> plain(static_cast<int>(size - 1));
        if (size > 1)
            std::memcpy(plain.data(), data + 1, size - 1);
        lang::Array<unsigned char> cipher;
        lang::AESUtil(lang::AESUtil::KEYLENGTH_256BIT).encrypt(gw::GameParams::CryptingKey, plain, cipher);
        file.assign(cipher.data(), cipher.data() + cipher.size());
    }
    bundle.write("Common/XML/Fuzzed.xml", file);
    const lang::String path = gw::SerializationUtils::AllocPathFromBundleAssets(true, "XML/Fuzzed.xml");
    std::unique_ptr<Containers::DataDictionary> layout = gw::SerializationUtils::LoadDictionary(path, true);
    if (layout)
    {
        Check(layout->Size() == layout->GetKeys().size());
        return;
    }
    // Refused: the proxy stops with the file's name (and keeps nothing).
    bool named = false;
    try
    {
        bundle.proxy().LoadSettings("Fuzzed", true);
    }
    catch (const lang::Exception& e)
    {
        named = std::string(e.getMessage().format().c_str()).find("XML/Fuzzed.xml") != std::string::npos;
    }
    Check(named);
}

// The field's text as code points (UTF-8 already checked).
std::vector<unsigned> CodePoints(const std::string& s)
{
    std::vector<unsigned> points;
    for (size_t i = 0; i < s.size();)
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        unsigned cp = length == 1 ? c : length == 2 ? (c & 0x1Fu) : length == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        points.push_back(cp);
        i += length;
    }
    return points;
}

void FuzzTyping(const uint8_t* data, size_t size)
{
    Bundle();
    const char* const invalid = "!?";
    const int maxCharacters = 20;
    UI::TextFieldView field;
    std::unique_ptr<Containers::DataDictionary> entry(test::Layout(
        R"({"X": 40, "Y": 20, "W": 300, "H": 30, "InvalidChars": "!?", "Label": {"Font": "FONT_3.dat", "Text": "TITLE"}})"));
    field.Init(entry.get());
    field.SetMaxCharacters(maxCharacters);
    field.TouchesStarted(TouchAt(50, 30));
    pf::TextInputImpl& input = *field.GetTextInput().impl();
    const game::BitmapFont* font =
        dynamic_cast<const game::BitmapFont*>(UI::ResourceProxy::Instance()->GetFont("FONT_3.dat"));
    Check(font != nullptr);

    std::string chunk;
    for (size_t i = 0; i <= size; ++i)
    {
        const int byte = i < size ? data[i] : 0xFF;
        if (byte != 0xFF && byte != 0xFE)
        {
            chunk += static_cast<char>(byte);
            continue;
        }
        if (!chunk.empty())
            input.insert(lang::String(chunk.data(), static_cast<unsigned>(chunk.size())));
        chunk.clear();
        if (byte == 0xFE)
            input.deleteBackward();

        const std::string text = input.text().c_str();
        Check(pf::validUTF8(text));
        Check(static_cast<int>(text.size()) < maxCharacters);
        for (unsigned cp : CodePoints(text))
        {
            // Checked as the field judges: by the UTF-16 unit the filter sees.
            const short unit = static_cast<short>(cp > 0xFFFF ? 0xDC00 + ((cp - 0x10000) & 0x3FF) : cp);
            Check(font->isCharacterSupported(unit));
            Check(cp > 0x7F || std::string(invalid).find(static_cast<char>(cp)) == std::string::npos);
        }
        Check(field.GetText() == input.text());
    }
    field.GetTextInput().deactivate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    Bundle();
    if ((data[0] & 1) == 0)
        FuzzLayout(data + 1, size - 1);
    else
        FuzzTyping(data + 1, size - 1);
    return 0;
}
