/*
 * Runs the editor's sharing dialog: every button press first stores the two names and saves the
 * level, then a web press starts a public upload and an e-mail press starts a private one. Upload
 * outcomes arrive on a network thread, are copied and posted through _handoff, and are handled in
 * UploadEnded on the main thread. For e-mail, _emailStep moves 0→1 in ShareByEmail, 1→2 when a
 * usable link arrives, 2→3 when Update calls ComposeEmail, and back to 0 in LauncherCompleted,
 * which also closes every failed path. Interaction stays disabled from the start of an upload
 * until UploadEnded or LauncherCompleted turns it back on.
 */
#include "Views/LevelSharingView.h"

#include "Views/ScreenSupport.h"
#include "WDLocalization.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <AppServices/AppServices.h>
#include <DataDictionary/DataDictionary.h>
#include <GameScreen/GameScreenController.h>
#include <Sharing/SharingManager.h>
#include <Sharing/SharingNames.h>
#include <Sharing/UploadOperation.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Storage/Settings.h>
#include <Simulation/Utf8Text.h>

#include <framework/TaskQueue.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <lang/AESUtil.h>
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/Throwable.h>
#include <lang/assert.h>
#include <pf/AppSettings.h>

#include <exception>
#include <string>

namespace UI
{

namespace
{

/** The settings-store key of the teaser web site's base address. */
const char* const TeaserSiteKey = "SharingTeaserSite";

/** The five characters HTML gives a meaning, as references: & < > " '. */
lang::String EscapeHtml(const lang::String& text)
{
    // Works byte by byte, so the bytes of multi-byte UTF-8 characters pass through unchanged; for
    // example "a<b" becomes "a&lt;b".
    std::string out;
    const char* s = text.c_str();
    for (int i = 0; i < text.length(); ++i)
    {
        switch (s[i])
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += s[i];
            break;
        }
    }
    return lang::String(out.data(), static_cast<unsigned>(out.size()));
}

/** Whether bytes are UTF-8 text without NUL bytes. */
bool IsUtf8Text(const unsigned char* bytes, int size)
{
    // The lead byte gives the count of continuation bytes. For example, C3 A9 has lead C3, so one
    // follower; A9 & 0xC0 is 0x80, so i advances by 2.
    int i = 0;
    while (i < size)
    {
        const unsigned char c = bytes[i];
        int follow = 0;
        if (c == 0)
            return false;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // The whole sequence must fit: with size 2, i 0 and follow 2, index 2 would lie past the
        // end, so the bytes are refused.
        if (follow > 0 && i + follow >= size)
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

/**
 * The enciphered e-mail template of the bundle file. Throws io::IOException
 * when the file cannot be opened or read.
 */
lang::Array<unsigned char> ReadTemplate(const lang::String& bundleName)
{
    io::FileInputStream in(gw::SerializationUtils::AllocPathFromBundle(bundleName));
    // The byte count reported as available is taken as the file's size; a size of 0 yields an
    // empty array, which EmailBody then refuses.
    const int size = in.available();
    if (size < 0 || size > LevelSharingView::MaxTemplateBytes)
        throw io::IOException(lang::Format("Failed to read {0}", bundleName));
    lang::Array<unsigned char> cipher;
    cipher.resize(size);
    int done = 0;
    // A read may return fewer bytes than asked for, so reading goes on until the whole size has
    // arrived; a read of zero or less is an error.
    while (done < size)
    {
        const int n = in.read(cipher.data() + done, size - done);
        if (n <= 0)
            throw io::IOException(lang::Format("Failed to read {0}", bundleName));
        done += n;
    }
    return cipher;
}

/**
 * The app's own link of an uploaded level: the scheme before "://" replaced
 * by "pwelo", and ".plist" appended. Empty when the link has no "://".
 */
lang::String AppLevelLink(const lang::String& link)
{
    const int at = link.indexOf("://");
    if (at < 0)
        return lang::String();
    return lang::String("pwelo") + link.substring(at) + ".plist";
}

/** Whether an upload's link can be mailed: an http(s) address with a host, at most 127 bytes. */
bool IsUsableLink(const lang::String& link)
{
    // Links longer than LinkLimit, 127 bytes, are refused.
    return link.length() > 0 && link.length() <= LevelSharingView::LinkLimit && SharingNames::IsHttpAddress(link);
}

} // namespace

LevelSharingView::LevelSharingView()
    : _emailStep(0),
      _hiding(false),
      _listening(false),
      _completedDialog(true),
      _failedDialog(true),
      _noMailDialog(true),
      _controller(nullptr),
      _sharingManager(nullptr),
      _mainThread(std::this_thread::get_id())
{
}

// The launcher's delegate is cleared so that an outcome from a composer that is still open never
// reaches the destroyed view.
LevelSharingView::~LevelSharingView()
{
    // Leaving the list waits for a callback under way; tasks it queued find the view gone.
    if (_listening)
        Manager().RemoveDelegate(this, SharingManager::UploadDelegates);
    _launcher.setDelegate(nullptr);
}

void LevelSharingView::SetLauncher(pf::LauncherImpl* impl)
{
    // An outcome the old composer still has queued goes nowhere.
    _launcher.setDelegate(nullptr);
    _launcher = pf::Launcher(impl);
    // The delegate is set only while the view is visible, as it is after Show and Hide.
    _launcher.setDelegate(IsVisible() ? this : nullptr);
}

SharingManager& LevelSharingView::Manager() const
{
    // An injected manager wins over the program-wide instance.
    return _sharingManager ? *_sharingManager : *SharingManager::Instance();
}

void LevelSharingView::CheckMainThread() const
{
    // Views, game state and interaction change on the main thread only.
    ZO_ASSERT(std::this_thread::get_id() == _mainThread);
}

void LevelSharingView::Init(const UIRect& frame)
{
    CheckMainThread();
    View::Init(frame);
    SetViewName(GetName());
    Containers::DataDictionary* dialogs = ResourceProxy::Instance()->GetSettings("Dialogs", "Dialogs");
    ZO_ASSERT(dialogs != nullptr);
    // RequiredEntry is used for entries the layout must contain; the notepad's pieces are looked
    // up in the notepad's own entry, not in the dialog's.
    Containers::DataDictionary* layout = RequiredEntry(dialogs, "LevelSharingView");

    // The background takes the dialog's own entry.
    _background.Init(layout);
    _background.SetViewName("Background");
    InitNamed(_backButton, layout, "ButtonBack");
    _backButton.SetDelegate(this);
    InitNamed(_menuButton, layout, "ButtonMenu");
    _menuButton.SetDelegate(this);

    // The notepad takes its top piece's width.
    InitNamed(_notepad, layout, "Notepad");
    Containers::DataDictionary* notepad = RequiredEntry(layout, "Notepad");
    InitNamed(_notepadTop, notepad, "NotepadTop");
    _notepad.SetSize(UISize(_notepadTop.GetSize().width, _notepad.GetSize().height));
    InitNamed(_notepadMiddleTop, notepad, "NotepadMiddleTop");
    InitNamed(_notepadMiddleBottom, notepad, "NotepadMiddleBottom");
    InitNamed(_notepadBottom, notepad, "NotepadBottom");
    InitNamed(_sharingSticker, notepad, "SharingSticker");
    InitNamed(_emailButton, notepad, "ButtonShareByEmail");
    _emailButton.SetDelegate(this);
    InitNamed(_webButton, notepad, "ButtonShareByWeb");
    _webButton.SetDelegate(this);
    const float notepadWidth = _notepad.GetSize().width;
    InitNamed(_levelName, notepad, "InputLevelName");
    _levelName.SetMaxCharacters(LevelNameLimit);
    // The name field gets 80% and the author field 50% of the notepad's width, which was already
    // set from its top piece.
    _levelName.SetSize(UISize(0.8f * notepadWidth, _levelName.GetSize().height));
    InitNamed(_authorName, notepad, "InputMyName");
    _authorName.SetMaxCharacters(AuthorNameLimit);
    _authorName.SetSize(UISize(0.5f * notepadWidth, _authorName.GetSize().height));
    InitNamed(_byLabel, notepad, "LabelBy");

    _notepad.AddSubview(_notepadTop);
    _notepad.AddSubview(_notepadMiddleTop);
    _notepad.AddSubview(_notepadMiddleBottom);
    _notepad.AddSubview(_notepadBottom);
    _notepad.AddSubview(_sharingSticker);
    _notepad.AddSubview(_byLabel);
    _notepad.AddSubview(_levelName);
    _notepad.AddSubview(_authorName);
    _notepad.AddSubview(_emailButton);
    _notepad.AddSubview(_webButton);

    InitNamed(_uploadDialog, layout, "UploadDialog");
    InitNamed(_completedDialog, layout, "UploadCompleted");
    InitNamed(_failedDialog, layout, "UploadFailed");
    InitNamed(_noMailDialog, layout, "EmailAccountError");
    _uploadDialog.Hide();
    HideMessages();

    AddSubview(_background);
    AddSubview(_notepad);
    AddSubview(_menuButton);
    AddSubview(_backButton);
    AddSubview(_uploadDialog);
    AddSubview(_completedDialog);
    AddSubview(_failedDialog);
    AddSubview(_noMailDialog);
    UpdateViewAnchors(true, true);

    // The middle-bottom piece fills the notepad between its neighbours.
    const UIRect middleTop = _notepadMiddleTop.GetFrame();
    // The top edge is cut to whole units before the height is added. For example, y 40.7 and
    // height 30 give 70; with a notepad 300 high and a bottom piece 50 high, the middle-bottom
    // piece becomes 180 high.
    const float above = static_cast<float>(static_cast<int>(middleTop.y)) + middleTop.height;
    const float height = _notepad.GetSize().height - (above + _notepadBottom.GetSize().height);
    _notepadMiddleBottom.SetSize(
        UISize(_notepadMiddleBottom.GetSize().width, static_cast<float>(static_cast<int>(height))));
}

bool LevelSharingView::KeyDown(const Event& event)
{
    // Children get the key first. A back key is consumed even while the back button is not
    // interactable.
    if (View::KeyDown(event))
        return true;
    if (!IsBackKey(event.key))
        return false;
    if (_backButton.IsInteractable())
        ButtonPressed(_backButton.GetID());
    return true;
}

void LevelSharingView::Draw(gr::Context* context, const UIRect& rect)
{
    View::Draw(context, rect);
}

void LevelSharingView::Update(float dt)
{
    CheckMainThread();
    View::Update(dt);
    // Composition runs only from step 2, which UploadEnded sets once the link has been stored;
    // ComposeEmail moves on to step 3 right away, so it runs once.
    if (_emailStep == 2)
        ComposeEmail();
}

void LevelSharingView::Show(bool animated)
{
    CheckMainThread();
    View::Show(animated);
    // Upload callbacks and launcher outcomes reach the view only between Show and Hide, and any
    // earlier e-mail step is discarded.
    Manager().AddDelegate(this, SharingManager::UploadDelegates);
    _listening = true;
    _launcher.setDelegate(this);
    _emailStep = 0;
    const gw::GameState& state = AppGameState();
    _levelName.SetDefaulText(state.levelInfo.title);
    _authorName.SetDefaulText(gw::SettingsUtils::GetPlayerName(state.settings));
    _levelName.Show(animated);
    _authorName.Show(animated);
    // A level already shared publicly cannot be put on the web again.
    _webButton.SetState(state.levelInfo.sharedPublicly ? Button::BUTTON_STATE_DISABLED : Button::BUTTON_STATE_NORMAL);
    SetVisible(true);
    _hiding = false;
}

void LevelSharingView::Hide(bool animated)
{
    CheckMainThread();
    // _hiding stays true until the next Show, and share presses are ignored while it is set.
    _hiding = true;
    View::Hide(animated);
    Manager().RemoveDelegate(this, SharingManager::UploadDelegates);
    _listening = false;
    _launcher.setDelegate(nullptr);
    HideMessages();
    _levelName.Hide(animated);
    _authorName.Hide(animated);
    SetVisible(false);
}

void LevelSharingView::HideMessages()
{
    _completedDialog.Hide();
    _failedDialog.Hide();
    _noMailDialog.Hide();
}

bool LevelSharingView::StoreNamesAndSave()
{
    gw::GameState& state = AppGameState();
    // The title is cut to the game state's title size.
    gw::CopyStoredText(state.levelInfo.title, gw::LevelInfo::TitleSize, _levelName.GetText().c_str());
    gw::SettingsUtils::SetPlayerName(state.settings, _authorName.GetText());
    ZO_ASSERT(_controller != nullptr);
    try
    {
        // An exception from the save is logged and counts as a failed save, the same as a false
        // result.
        return _controller->saveSandboxLevelAndThumb();
    }
    catch (const lang::Throwable& e)
    {
        lang::Debug::printf("Cannot save the own level: %s\n", e.getMessage().format().c_str());
    }
    catch (const std::exception& e)
    {
        lang::Debug::printf("Cannot save the own level: %s\n", e.what());
    }
    return false;
}

void LevelSharingView::ButtonPressed(int id)
{
    CheckMainThread();
    const bool saved = StoreNamesAndSave();
    const bool share = id == _emailButton.GetID() || id == _webButton.GetID();
    // Back and menu presses, and presses during hiding, go on even when the save failed.
    if (share && !_hiding && !saved)
    {
        // Nothing goes up that is not saved whole.
        HideMessages();
        _failedDialog.Show();
        return;
    }
    if (id == _backButton.GetID())
    {
        // While an e-mail is under way (steps 1 to 3), back and menu do nothing.
        if (_emailStep == 0)
            Hide(true);
    }
    else if (id == _menuButton.GetID())
    {
        if (_emailStep == 0)
        {
            Hide(true);
            SceneManager::Instance()->PopScene();
        }
    }
    else if (id == _emailButton.GetID())
    {
        if (!_hiding)
        {
            gw::AnalyticsUtils::LogEvent("Share Level Email");
            ShareByEmail();
        }
    }
    else if (id == _webButton.GetID())
    {
        if (!_hiding)
        {
            gw::AnalyticsUtils::LogEvent("Share Level Web");
            StartUpload(true);
        }
    }
}

void LevelSharingView::StartUpload(bool isPublic)
{
    HideMessages();
    _backButton.SetInteraction(true);
    _menuButton.SetInteraction(true);
    _uploadDialog.Show();
    // Interaction stays off until UploadEnded or LauncherCompleted turns it back on.
    SceneManager::Instance()->SetUserInteractionEnabled(false);
    if (isPublic)
    {
        // Marked before the upload starts; a failed upload clears the mark again in UploadEnded.
        AppGameState().levelInfo.sharedPublicly = true;
        _webButton.SetState(Button::BUTTON_STATE_DISABLED);
    }
    // A level that cannot be read back goes nowhere: no callback will come.
    if (!_controller->shareLevel(isPublic))
        UploadEnded(false, lang::String());
}

void LevelSharingView::ShareByEmail()
{
    HideMessages();
    if (!_launcher.canOpenEmail())
    {
        _noMailDialog.Show();
        return;
    }
    SceneManager::Instance()->SetUserInteractionEnabled(false);
    // The step first: an upload that cannot start ends at once.
    _emailStep = 1;
    StartUpload(false);
}

void LevelSharingView::LevelUploadCompleted(const UploadOperation* operation)
{
    // Network thread: the link is copied here, everything else happens on the main thread.
    PostUploadEnded(true, operation->GetUploadLevelInfo().url);
}

void LevelSharingView::LevelUploadFailed(const UploadOperation*)
{
    PostUploadEnded(false, lang::String());
}

void LevelSharingView::PostUploadEnded(bool completed, const lang::String& link)
{
    // The bytes are copied into a std::string now, so the posted task holds no reference to the
    // operation or to the caller's string.
    const std::string copied(link.c_str(), static_cast<size_t>(link.length()));
    _handoff.Post([this, completed, copied] {
        UploadEnded(completed, lang::String(copied.data(), static_cast<unsigned>(copied.size())));
    });
}

void LevelSharingView::UploadEnded(bool completed, const lang::String& link)
{
    CheckMainThread();
    gw::GameState& state = AppGameState();
    // In step 1, the outcome belongs to an e-mail share. A failure or an unusable link ends
    // through LauncherCompleted, and a good link is stored cut to the server path size, with the
    // interaction left disabled.
    if (_emailStep == 1)
    {
        if (!completed || !IsUsableLink(link))
        {
            _emailStep = 0;
            LauncherCompleted(pf::LauncherDelegate::RESULT_ERROR);
            return;
        }
        gw::CopyUtf8Cut(state.levelInfo.serverPath, gw::LevelInfo::ServerPathSize, link.c_str());
        _emailStep = 2;
        return;
    }
    SceneManager::Instance()->SetUserInteractionEnabled(true);
    _uploadDialog.Hide();
    _noMailDialog.Hide();
    if (completed)
    {
        _completedDialog.Show();
        _failedDialog.Hide();
        return;
    }
    _completedDialog.Hide();
    _failedDialog.Show();
    // A failed public upload gives the web button back.
    if (state.levelInfo.sharedPublicly)
    {
        state.levelInfo.sharedPublicly = false;
        _webButton.SetState(Button::BUTTON_STATE_NORMAL);
    }
}

void LevelSharingView::ComposeEmail()
{
    // Step 3 first, so the next Update does not compose a second mail.
    _emailStep = 3;
    gw::GameState& state = AppGameState();
    gw::CopyStoredText(state.levelInfo.title, gw::LevelInfo::TitleSize, _levelName.GetText().c_str());
    gw::SettingsUtils::SetPlayerName(state.settings, _authorName.GetText());
    const lang::String link(state.levelInfo.serverPath);
    const lang::String title(state.levelInfo.title);

    Localization* texts = Localization::Instance();
    const lang::String& language = texts->GetActiveLanguage();
    // Anything after the first two characters becomes the file suffix: "en_US" gives "_us" and the
    // file "Common/EmailLevelShareBody_us.html", while a two-letter language gives the unsuffixed
    // file.
    const lang::String suffix = language.length() > 2 ? language.substring(2).toLowerCase() : lang::String();
    const lang::String subject = texts->GetLocalizedString("TEXT_EMAIL_SUBJECT");

    lang::String body;
    try
    {
        const lang::Array<unsigned char> cipher =
            ReadTemplate(lang::Format("Common/EmailLevelShareBody{0}.html", suffix).format());
        const lang::String levelLink = AppLevelLink(link);
        const lang::String thumbnail = lang::Format("{0}_{1}{2}", link, 175, ".jpg").format();
        const lang::String teaser = pf::AppSettings().getString(TeaserSiteKey);
        if (levelLink.length() > 0)
            body = EmailBody(cipher, teaser, levelLink, title, thumbnail);
        // An empty body comes from a link without "://" or from a template that EmailBody refused,
        // and ends in the same error path as an unreadable file.
        if (body.length() == 0)
            throw io::IOException(lang::Format("Unusable e-mail template or link"));
    }
    catch (const lang::Throwable& e)
    {
        // An unreadable, undecipherable or malformed template: no mail.
        lang::Debug::printf("Cannot compose the e-mail: %s\n", e.getMessage().format().c_str());
        LauncherCompleted(pf::LauncherDelegate::RESULT_ERROR);
        return;
    }
    // Updates stay suspended while the composer is open; LauncherCompleted resumes them.
    gw::AppServices::get().suspendUpdates(true);
    _launcher.openEmail(lang::String(), subject, body);
}

lang::String LevelSharingView::EmailBody(const lang::Array<unsigned char>& cipher, const lang::String& teaser,
                                        const lang::String& levelLink, const lang::String& title,
                                        const lang::String& thumbnail)
{
    // The size is checked before anything is deciphered.
    if (cipher.size() > MaxTemplateBytes)
        return lang::String();
    lang::Array<unsigned char> plain;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    if (!aes.decrypt(gw::GameParams::CryptingKey, cipher, plain) || plain.size() == 0 ||
        !IsUtf8Text(plain.data(), plain.size()))
        return lang::String();
    const lang::String pattern(reinterpret_cast<const char*>(plain.data()), static_cast<unsigned>(plain.size()));
    // Each value is escaped before it is put into the template's placeholders {0} to {3}.
    return lang::Format(pattern, EscapeHtml(teaser), EscapeHtml(levelLink), EscapeHtml(title), EscapeHtml(thumbnail))
        .format();
}

// Ends every e-mail path, whether the composer's outcome, a failed upload or a failed composition,
// and is also the launcher callback. Results other than error and sent show no message.
void LevelSharingView::LauncherCompleted(pf::LauncherDelegate::ResultValue result)
{
    CheckMainThread();
    SceneManager::Instance()->SetUserInteractionEnabled(true);
    _uploadDialog.Hide();
    HideMessages();
    if (result == pf::LauncherDelegate::RESULT_ERROR)
        _failedDialog.Show();
    else if (result == pf::LauncherDelegate::RESULT_SENT)
        _completedDialog.Show();
    _emailStep = 0;
    gw::AppServices::get().suspendUpdates(false);
}

} // namespace UI
