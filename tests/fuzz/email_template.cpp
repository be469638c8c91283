// Fuzzes the reader of the level-sharing e-mail's template, a file of the
// bundle: with the first input byte even, the rest is the template's text,
// enciphered here as the bundle stores it; odd, the rest is the file's
// bytes as they are. Whatever the bytes, reading and filling it in never
// asserts or crashes (a template that does not format is refused with an
// exception), a text without placeholders comes back as it is, and the
// level's title reaches the body only escaped for HTML.

#include <Views/LevelSharingView.h>

#include <Simulation/GameParams.h>
#include <Simulation/Storage/GameKeys.h>

#include <lang/AESUtil.h>
#include <lang/Throwable.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

const char* const Title = "<script>alert(1)</script> & \"Tom's\"";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 17)
        return 0;
    static const bool keys = [] {
        gw::GameKeys::Setup();
        return true;
    }();
    (void)keys;
    lang::Array<unsigned char> plain(static_cast<int>(size - 1));
    if (size > 1)
        std::memcpy(plain.data(), data + 1, size - 1);
    lang::Array<unsigned char> cipher;
    if ((data[0] & 1) == 0)
        lang::AESUtil(lang::AESUtil::KEYLENGTH_256BIT).encrypt(gw::GameParams::CryptingKey, plain, cipher);
    else
        cipher = plain;

    lang::String body;
    try
    {
        body = UI::LevelSharingView::EmailBody(cipher, "https://teaser.example/", "pwelo://host/l/abc.plist", Title,
                                               "https://host/l/abc_175.jpg");
    }
    catch (const lang::Throwable&)
    {
        return 0;
    }
    const std::string text(body.c_str(), static_cast<size_t>(body.length()));
    // The template's own text may hold a script tag (its escapes too: "<\script>"
    // is "<script>"); the title adds none. Filled in with a title of plain
    // letters, the body holds as many.
    const lang::String plainBody = UI::LevelSharingView::EmailBody(cipher, "https://teaser.example/",
                                                                   "pwelo://host/l/abc.plist", "Plain title",
                                                                   "https://host/l/abc_175.jpg");
    const std::string plainText(plainBody.c_str(), static_cast<size_t>(plainBody.length()));
    Check(Count(text, "<script>") == Count(plainText, "<script>"));
    const std::string given(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0 && given.find_first_of("{\\") == std::string::npos && !text.empty())
        Check(text == given);
    return 0;
}
