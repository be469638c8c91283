#include <pf/TextInput.h>

#include <gtest/gtest.h>

namespace
{

struct Observer : pf::TextInputObserver
{
    bool acceptInput(const lang::String&, short) override { return true; }
    void inputChanged(const lang::String&) override {}
};

TEST(TextInput, OneInputIsActiveAtATimeAndHidingTheKeyboardEndsIt)
{
    Observer observer;
    pf::TextInput first, second;
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());

    first.activate("abc", &observer);
    EXPECT_TRUE(first.isActive());
    EXPECT_TRUE(pf::TextInput::isVirtualKeyboardVisible());
    EXPECT_EQ(&observer, first.observer());

    second.activate("xyz", &observer);
    EXPECT_FALSE(first.isActive());
    EXPECT_EQ(lang::String(""), first.text());
    EXPECT_TRUE(second.isActive());

    first.deactivate(); // not the active one: the other stays
    EXPECT_TRUE(second.isActive());

    pf::TextInput::hideVirtualKeyboard();
    EXPECT_FALSE(second.isActive());
    EXPECT_EQ(nullptr, second.observer());
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());
    pf::TextInput::hideVirtualKeyboard(); // with none active: nothing
}

TEST(TextInput, DestroyingTheActiveInputHidesTheKeyboard)
{
    {
        pf::TextInput input;
        input.activate("abc", nullptr);
        ASSERT_TRUE(pf::TextInput::isVirtualKeyboardVisible());
    }
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());
}

} // namespace

#include <pf/linux/LinuxTextInput.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

/** Records what it is asked and told; refuses one character. */
struct Judge : pf::TextInputObserver
{
    short refused = 0;
    std::vector<std::string> asked;
    std::vector<short> characters;
    std::vector<std::string> changed;

    bool acceptInput(const lang::String& text, short character) override
    {
        asked.push_back(text.c_str());
        characters.push_back(character);
        return character != refused;
    }
    void inputChanged(const lang::String& text) override { changed.push_back(text.c_str()); }
};

TEST(TextInput, EachTypedCharacterIsJudgedAloneAndDeletionsAreReportedWithoutAsking)
{
    struct Case
    {
        const char* start;
        const char* chunk; // null: Backspace
        short refused;
        bool changes;
        const char* after;
        std::vector<short> characters; // the units acceptInput sees, in order
        std::vector<std::string> asked; // the texts it sees
    };
    const Case cases[] = {
        {"ab", "c", 'x', true, "abc", {'c'}, {"abc"}},
        {"ab", "x", 'x', false, "ab", {'x'}, {"abx"}}, // refused: nothing reported
        // A chunk (a paste, an input method's word) is judged character by
        // character: a refused one among others is left out.
        {"ab", "yz", 'y', true, "abz", {'y', 'z'}, {"aby", "abz"}},
        {"ab", "xyx", 'x', true, "aby", {'x', 'y', 'x'}, {"abx", "aby", "abyx"}},
        {"", "x\xC3\xA9", 'x', true, "\xC3\xA9", {'x', static_cast<short>(0xE9)}, {"x", "\xC3\xA9"}},
        {"a", "\xC3\xA9", 0, true, "a\xC3\xA9", {static_cast<short>(0xE9)}, {"a\xC3\xA9"}},              // e acute
        {"a", "\xF0\x9F\x98\x80", 0, true, "a\xF0\x9F\x98\x80", {static_cast<short>(0xDE00)}, {"a\xF0\x9F\x98\x80"}}, // astral: low surrogate
        {"a", "\xC3", 0, false, "a", {}, {}},                // malformed chunk: ignored
        {"a", "b\xC3", 0, false, "a", {}, {}},               // malformed anywhere: all of it
        {"a\xC3\xA9", nullptr, 0, true, "a", {}, {}},        // removes a whole code point
        {"", nullptr, 0, false, "", {}, {}},                 // nothing to remove
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " + " + (c.chunk ? c.chunk : "<backspace>"));
        Judge judge;
        judge.refused = c.refused;
        pf::TextInput input;
        input.activate(c.start, &judge);
        const bool changed = c.chunk ? input.impl()->insert(c.chunk) : input.impl()->deleteBackward();
        EXPECT_EQ(c.changes, changed);
        EXPECT_EQ(std::string(c.after), input.text().c_str());
        EXPECT_EQ(c.characters, judge.characters);
        EXPECT_EQ(c.asked, judge.asked);
        if (c.changes)
            EXPECT_EQ(std::vector<std::string>{c.after}, judge.changed);
        else
            EXPECT_TRUE(judge.changed.empty());
    }
}

TEST(TextInput, DeactivationEmptiesTheTextAndReactivationStartsFromTheGivenText)
{
    Judge judge;
    pf::TextInput input;
    input.activate("abc", &judge);
    input.deactivate();
    EXPECT_EQ(lang::String(""), input.text());
    EXPECT_EQ(nullptr, input.observer());
    input.activate("xy", &judge);
    EXPECT_EQ(lang::String("xy"), input.text());
}

/** SDL's offscreen video: typed chunks and Backspace reach the active input through the shell's hand-over. */
TEST(TextInput, SdlTextEventsAndBackspaceEditTheActiveInput)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    Judge judge;
    {
        pf::TextInput input;
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, "\xC3\xA9", sizeof ev.text.text);
        EXPECT_FALSE(pf::handleTextInputEvent(ev)); // no active input: the event is not taken

        input.activate("a", &judge);
        EXPECT_TRUE(SDL_IsTextInputActive());
        ASSERT_EQ(1, SDL_PushEvent(&ev));
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_BACKSPACE;
        key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        ASSERT_EQ(1, SDL_PushEvent(&key));
        SDL_Event escape = key;
        escape.key.keysym.sym = SDLK_ESCAPE;
        std::vector<bool> taken;
        SDL_Event got;
        while (SDL_PollEvent(&got))
            if (got.type == SDL_TEXTINPUT || got.type == SDL_KEYDOWN)
                taken.push_back(pf::handleTextInputEvent(got));
        EXPECT_EQ((std::vector<bool>{true, true}), taken); // Backspace is no key of the game now
        EXPECT_FALSE(pf::handleTextInputEvent(escape));    // Escape still is
        EXPECT_EQ((std::vector<std::string>{"a\xC3\xA9", "a"}), judge.changed);
        EXPECT_EQ((std::vector<short>{static_cast<short>(0xE9)}), judge.characters);
    }
    EXPECT_FALSE(SDL_IsTextInputActive()); // the input ended with its destruction
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());
    SDL_Quit();
}

} // namespace
