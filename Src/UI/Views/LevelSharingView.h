#ifndef UI_LEVELSHARINGVIEW_H
#define UI_LEVELSHARINGVIEW_H

#include "Views/MainThreadHandoff.h"
#include "CustomUIComponents/LoadingDialog.h"
#include "CustomUIComponents/MessageDialog.h"
#include "CustomUIComponents/OutlineLabelView.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDTextFieldView.h"
#include "WDView.h"

#include <Sharing/SharingManagerDelegate.h>

#include <lang/Array.h>
#include <lang/String.h>
#include <pf/Launcher.h>

#include <memory>
#include <thread>

class GameScreenController;
class SharingManager;

namespace UI
{

/**
 * The editor's sharing dialog, "LevelSharingView" of the "Dialogs" layout:
 * the player names the own level (at most 20 bytes) and its author (at most
 * 12) on a notepad and shares the level on the web (a public upload) or by
 * e-mail (a private upload whose link is mailed through pf::Launcher).
 *
 * Every press first copies both names into the game state (at most 63
 * bytes each) and saves the level with its thumbnail; a save that fails
 * shows "UploadFailed" and uploads nothing.
 *
 * E-mail steps: 0 idle, 1 uploading, 2 link received (the mail is composed
 * in the next Update), 3 the composer is open (the application's updates
 * are suspended until LauncherCompleted). The back and menu buttons act
 * only in step 0.
 *
 * Threads: the upload callbacks arrive on a network thread. They copy what
 * they need from the operation and post the rest to the main thread's task
 * queue; every change of views, game state and interaction happens on the
 * main thread. A posted task finds the view gone when it was destroyed in
 * the meantime and then does nothing.
 */
class LevelSharingView : public View,
                         public ButtonDelegate,
                         public AnimatorDelegate,
                         public pf::LauncherDelegate,
                         public SharingManagerDelegate
{
public:
    enum
    {
        /** Byte limits of the two fields: texts this long are refused. */
        LevelNameLimit = 20,
        AuthorNameLimit = 12,
        /** Bytes kept of a name copied into the game state. */
        NameCopyLimit = 63,
        /** Longest usable upload link in bytes. */
        LinkLimit = 127
    };

    LevelSharingView();
    ~LevelSharingView() override;

    /** Builds the dialog from the "LevelSharingView" entry of the "Dialogs" layout. */
    void Init(const UIRect& frame) override;
    using View::Init;
    /** The back keys 40 and 86 press the back button while it is interactable. */
    bool KeyDown(const Event& event) override;
    void Draw(gr::Context* context, const UIRect& rect) override;
    /** The children, then the e-mail composition when the e-mail step is 2. */
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "LevelSharingView"; }

    /** The controller that saves and uploads the level; not owned. */
    void SetGame(GameScreenController* controller) { _controller = controller; }

    void ButtonPressed(int id) override;
    void AnimationFinished(int) override {}
    void LauncherCompleted(pf::LauncherDelegate::ResultValue result) override;
    void LevelUploadCompleted(const UploadOperation* operation) override;
    void LevelUploadFailed(const UploadOperation* operation) override;

    /** Uses a manager of the caller's instead of the program's (tests); not owned. */
    void SetSharingManager(SharingManager* manager) { _sharingManager = manager; }
    /** Uses a launcher implementation of the caller's (tests); taken by reference. */
    void SetLauncher(pf::LauncherImpl* impl);

    /** Largest e-mail template read, in bytes. */
    static const int MaxTemplateBytes = 64 * 1024;
    /**
     * The body of the sharing e-mail from the enciphered bytes of its
     * template (a file of the bundle): the deciphered text with {0} the
     * teaser site, {1} the level's link, {2} its title and {3} its
     * thumbnail's address, each escaped for HTML. Empty when the bytes are
     * larger than MaxTemplateBytes or do not decipher to UTF-8 text without
     * NUL; throws lang::Throwable for a template that does not format.
     */
    static lang::String EmailBody(const lang::Array<unsigned char>& cipher, const lang::String& teaser,
                                  const lang::String& levelLink, const lang::String& title,
                                  const lang::String& thumbnail);

    int GetEmailStep() const { return _emailStep; }
    bool IsHiding() const { return _hiding; }
    Button& GetBackButton() { return _backButton; }
    Button& GetMenuButton() { return _menuButton; }
    Button& GetEmailButton() { return _emailButton; }
    Button& GetWebButton() { return _webButton; }
    TextFieldView& GetLevelNameField() { return _levelName; }
    TextFieldView& GetAuthorField() { return _authorName; }
    LoadingDialog& GetUploadDialog() { return _uploadDialog; }
    MessageDialog& GetCompletedDialog() { return _completedDialog; }
    MessageDialog& GetFailedDialog() { return _failedDialog; }
    MessageDialog& GetNoMailDialog() { return _noMailDialog; }
    View& GetNotepad() { return _notepad; }
    ImageView& GetNotepadMiddleBottom() { return _notepadMiddleBottom; }

private:
    pf::Launcher _launcher;
    int _emailStep;
    bool _hiding;
    /** Registered with the sharing manager (between Show and Hide). */
    bool _listening;
    LoadingDialog _uploadDialog;
    MessageDialog _completedDialog;
    MessageDialog _failedDialog;
    MessageDialog _noMailDialog;
    View _background;
    Button _menuButton;
    Button _backButton;
    View _notepad;
    ImageView _notepadTop;
    ImageView _notepadMiddleTop;
    ImageView _notepadMiddleBottom;
    ImageView _notepadBottom;
    ImageView _sharingSticker;
    Button _emailButton;
    Button _webButton;
    TextFieldView _levelName;
    TextFieldView _authorName;
    OutlineLabelView _byLabel;
    GameScreenController* _controller;
    SharingManager* _sharingManager;
    /** Alive while the view is; the tasks it posts hold it weakly. */
    MainThreadHandoff _handoff;
    /** The thread that made the view: the main thread. */
    std::thread::id _mainThread;

    SharingManager& Manager() const;
    /** Stores both names and saves the level and its thumbnail; false when the save failed. */
    bool StoreNamesAndSave();
    void HideMessages();
    void StartUpload(bool isPublic);
    void ShareByEmail();
    void ComposeEmail();
    /** An upload's outcome on the main thread; link is the returned link (empty on failure). */
    void UploadEnded(bool completed, const lang::String& link);
    /** Posts an upload's outcome to the main thread, copying the link. */
    void PostUploadEnded(bool completed, const lang::String& link);
    /** Asserts that the caller runs on the thread that made the view. */
    void CheckMainThread() const;
};

} // namespace UI

#endif
