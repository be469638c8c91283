#include <support/LayoutDict.h>
#include <support/UiScreenTest.h>

#include <WDTextFieldView.h>

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

/** A field from a layout entry on the fixture bundle; the fixture font's characters are 10 pixels wide. */
class TextFieldTest : public test::UiScreenTest
{
protected:
    std::unique_ptr<UI::TextFieldView> field;

    void SetUp() override
    {
        OpenScreen({});
        Make(R"({"X": 40, "Y": 20, "W": 300, "H": 30, "InvalidChars": "!?",
                 "Label": {"Font": "FONT_3.dat", "Text": "TITLE"}})");
    }

    void Make(const char* entry)
    {
        field.reset(new UI::TextFieldView);
        std::unique_ptr<Containers::DataDictionary> item(test::Layout(entry));
        field->Init(item.get());
    }

    /** Starts editing, as a touch on the field does. */
    void Touch() { field->TouchesStarted(Touch(1, 50, 30)); }
    using UiScreenTest::Touch;

    std::string Text() const { return field->GetText().c_str(); }
    pf::TextInputImpl& Input() { return *field->GetTextInput().impl(); }
};

TEST_F(TextFieldTest, TypedTextIsJudgedByLimitFontAndInvalidCharacters)
{
    struct Case
    {
        const char* start; // the text when the edit comes
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {"", "A", true},
        {"ABCDEFGHIJKLMNOPQR", "S", true},            // 19 bytes
        {"ABCDEFGHIJKLMNOPQRS", "T", false},          // a 20th byte is refused
        {"ABCDEFGHIJKLMNOPQR", "\xC3\xA9", false},    // two bytes would make 20
        {"", "\xC3\xA9", true},                       // in the font
        {"", "/", false},                             // not in the font
        {"", "\xE2\x82\xAC", false},                  // euro sign: not in the font
        {"", "\xF0\x9F\x98\x80", false},              // astral character
        {"", "!", false},                             // invalid
        {"", "?", false},                             // invalid
        {"", ",", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
        field->GetTextInput().activate(c.start, field.get());
        field->inputChanged(c.start);
        EXPECT_EQ(c.accepted, Input().insert(c.typed));
        EXPECT_EQ(c.accepted ? std::string(c.start) + c.typed : std::string(c.start), Text());
    }
    // A chunk typed at once (a paste, an input method's word) passes the
    // same judge character by character: the refused ones are left out.
    const struct
    {
        const char* start;
        const char* typed;
        const char* after;
    } chunks[] = {
        {"", "A!B/C\xE2\x82\xAC", "ABC"},
        {"ABCDEFGHIJKLMNOPQ", "RST", "ABCDEFGHIJKLMNOPQRS"},
        {"", "!?", ""},
    };
    for (const auto& c : chunks)
    {
        SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
        field->GetTextInput().activate(c.start, field.get());
        field->inputChanged(c.start);
        EXPECT_EQ(std::string(c.after) != c.start, Input().insert(c.typed));
        EXPECT_EQ(c.after, Text());
    }
}

TEST_F(TextFieldTest, PlaceholderGivesWayToTypingAndReturnsWhenOnlySpacesWereTyped)
{
    EXPECT_EQ("Title", Text()); // the label's text becomes the placeholder
    Touch();
    EXPECT_TRUE(field->GetTextInput().isActive());
    EXPECT_EQ("", Text());
    Frame(0.0f);
    field->Update(0.0f);
    EXPECT_TRUE(field->IsActive());

    // Typed text is shown as typed, even when it is a text key.
    ASSERT_TRUE(Input().insert("TITLE"));
    EXPECT_EQ("TITLE", Text());
    ASSERT_TRUE(Input().deleteBackward()); // deletions need no approval
    EXPECT_EQ("TITL", Text());

    field->GetTextInput().deactivate();
    field->Update(0.0f);
    EXPECT_EQ("TITL", Text()); // typed text stays once editing ends

    Touch();
    for (int i = 0; i < 4; ++i)
        Input().deleteBackward();
    ASSERT_TRUE(Input().insert(" "));
    ASSERT_TRUE(Input().insert(" "));
    pf::TextInput::hideVirtualKeyboard();
    field->Update(0.0f);
    EXPECT_FALSE(field->IsActive());
    EXPECT_EQ("Title", Text());

    Touch();
    Input().insert("AB");
    field->Show(false); // Show starts with the placeholder
    EXPECT_EQ("Title", Text());
    field->Hide(false); // and Hide ends the editing
    EXPECT_FALSE(field->GetTextInput().isActive());
}

TEST_F(TextFieldTest, ADestroyedFieldLeavesNoActiveInput)
{
    Touch();
    ASSERT_TRUE(pf::TextInput::isVirtualKeyboardVisible());
    UI::TextFieldView other;
    other.TouchesStarted(Touch(1, 0, 0));
    EXPECT_FALSE(field->GetTextInput().isActive()); // activating another ends the first
    field.reset();
    EXPECT_TRUE(other.GetTextInput().isActive());
    other.Hide(false);
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());
    {
        UI::TextFieldView gone;
        gone.TouchesStarted(Touch(1, 0, 0));
        ASSERT_TRUE(pf::TextInput::isVirtualKeyboardVisible());
    }
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());
}

TEST_F(TextFieldTest, CursorBlinksAfterTheTextWhileEditingBelowTheLimit)
{
    const UI::View& cursor = field->GetCursor();
    const UI::LabelView& label = field->GetLabel();
    EXPECT_EQ(6.0f, cursor.GetSize().width);
    EXPECT_EQ(20.0f, cursor.GetSize().height); // the font's leading
    EXPECT_EQ(0xFFAA783Au, cursor.GetBackgroundColor());

    Touch();
    Input().insert("ABCDEFGHIJ"); // 100 pixels; a space is 10
    struct Step
    {
        float dt;
        bool visible;
    };
    // Visible while whole milliseconds / 500 is odd.
    const Step steps[] = {{0.2f, false}, {0.4f, true}, {0.35f, true}, {0.1f, false}, {0.5f, true}};
    for (const Step& s : steps)
    {
        field->Update(s.dt);
        EXPECT_EQ(s.visible, cursor.IsVisible());
    }
    EXPECT_EQ(label.GetFrame().x + 105.0f, cursor.GetFrame().x);

    // 19 bytes, below the limit, in a narrower field: the cursor is never past the label's right edge.
    Input().insert("KLMNOPQRS");
    field->SetSize(UISize(150, 30));
    field->Update(1.0f);
    EXPECT_TRUE(cursor.IsVisible());
    EXPECT_EQ(label.GetFrame().x + label.GetFrame().width, cursor.GetFrame().x);

    field->SetMaxCharacters(19); // at the limit: no cursor
    field->Update(1.0f);
    EXPECT_FALSE(cursor.IsVisible());
    pf::TextInput::hideVirtualKeyboard();
    field->SetMaxCharacters(20);
    field->Update(1.0f);
    EXPECT_FALSE(cursor.IsVisible()); // not editing: no cursor
}

TEST_F(TextFieldTest, LabelIsFramedFromTheFieldsFrame)
{
    gw::GameParams::NativeScreenWidth = 1024; // the bundle restores its own sizes
    gw::GameParams::NativeScreenHeight = 768;
    Make(R"({"X": 40, "Y": 20, "W": 300, "H": 30, "Label": {"Font": "FONT_3.dat"}})");
    // Inside the field: (0, -7.68, 281.568, 37.68), positions rounded up and sizes to the nearest.
    const UIRect label = field->GetLabel().GetFrame();
    EXPECT_EQ(0.0f, label.x);
    EXPECT_EQ(-7.0f, label.y);
    EXPECT_EQ(282.0f, label.width);
    EXPECT_EQ(38.0f, label.height);
    field->SetSize(UISize(100, 40));
    EXPECT_EQ(82.0f, field->GetLabel().GetFrame().width);
    EXPECT_EQ(48.0f, field->GetLabel().GetFrame().height);
}

} // namespace
