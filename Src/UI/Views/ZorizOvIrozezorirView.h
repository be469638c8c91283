#ifndef UI_ZORIZOVIROZEZORIRVIEW_H
#define UI_ZORIZOVIROZEZORIRVIEW_H

#include "Views/MainThreadHandoff.h"
#include "CustomUIComponents/LoadingDialog.h"
#include "Views/LevelListView.h"

#include <Sharing/SharingManagerDelegate.h>

#include <functional>
#include <memory>

namespace UI
{

/**
 * The downloaded levels, "ZorizOvIrozezorirView": the shared levels the
 * player has downloaded (at most 96) as tiles in pages of eight, followed by
 * a get-more tile while there is room. A tile opens its level through the
 * loading screen, or deletes it in trash mode; the web button and the
 * get-more tile open the sharing service's site. While shown, the view
 * follows level downloads (a level link brings the player here) with a busy
 * dialog and its outcome's message.
 *
 * The list is the game state's current chapter record, reloaded from the
 * downloaded-levels folder at every refresh.
 *
 * Threads: download notices arrive on the thread that asked for the
 * download or on a network thread, under a lock of the sharing manager.
 * They change nothing there: they post their dialog changes to the main
 * thread's task queue (dropped when the view is gone by then), and a
 * completed download only sets the atomic refresh flag that the next update
 * reads.
 */
class ZorizOvIrozezorirView : public LevelListView, public SharingManagerDelegate
{
public:
    ZorizOvIrozezorirView();
    ~ZorizOvIrozezorirView() override;

    /** Builds the views and the 96 tiles from the layout entry "ZorizOvIrozezorirView" of "ZorizOvIrozezorirScene". */
    void Init(const UIRect& frame) override;
    using View::Init;
    /** Dialogs hidden, joins the download notices, trash mode off, a refresh when due. */
    void Show(bool animated) override;
    /** Leaves the download notices, trash mode off, dialogs hidden, no touches. */
    void Hide(bool animated) override;
    lang::String GetName() const override { return "ZorizOvIrozezorirView"; }

    void ButtonPressed(int id) override;

    void LevelDownloadBegins() override;
    void LevelDownloadError(ErrorType kind) override;
    void LevelDownloadCompleted(const DownloadOperation* operation) override;
    void LevelDownloadFailed(const DownloadOperation* operation) override;

    void MessageConfirmed(int id) override;
    void MessageCanceled(int id) override;

    /** Reloads the list and its progress and sets the tiles, the get-more tile and the pages up. */
    void Refresh() override;

    Button& GetWebButton() { return _webButton; }
    LoadingDialog& GetDownloadDialog() { return _downloadDialog; }
    MessageDialog& GetFailedDialog() { return _failed; }
    MessageDialog& GetExistsDialog() { return _exists; }
    MessageDialog& GetStorageFullDialog() { return _storageFull; }

private:
    /** Whether the view is among the sharing manager's download delegates (main thread). */
    bool _listening;
    /** Held by the view alone; posted dialog changes keep a weak reference and drop when it is gone. */
    MainThreadHandoff _handoff;
    LoadingDialog _downloadDialog;
    MessageDialog _failed;
    MessageDialog _exists;
    MessageDialog _storageFull;
    Button _webButton;

    void HideDialogs();
    /** The dialogs hidden, then the message dialog shown (none for null). */
    void ShowOnly(MessageDialog* dialog);
    /** Runs the change on the main thread's queue while this view lives. */
    void PostToMain(std::function<void(ZorizOvIrozezorirView&)> change);
    /**
     * Loads the list and its progress into the game state and merges the
     * featured levels' progress with it, under the storage lock.
     */
    void LoadLists();
    void OpenWebSite();
    void DeleteLevel(int index);
    void OpenLevel(int index);
};

} // namespace UI

#endif
