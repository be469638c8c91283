// Editor saving and sharing: own levels, their thumbnails and solutions,
// uploads of levels and solutions, the tray-choice layout and the editor
// menu; and the uploads recorded without the sharing service.

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/GameResources.h"
#include "GameScreen/Rendering/GameRenderer.h"
#include "GameScreen/VisualWorldState.h"
#include "Sharing/ScreenshotUtils.h"
#include "Simulation/DeviceParams.h"
#include "Simulation/GameState.h"
#include "Simulation/Levels/LevelInfoUtils.h"
#include "Simulation/Levels/LevelLayoutUtils.h"
#include "Simulation/Storage/SerializationUtils.h"
#include "Simulation/ThumbnailUtils.h"

#include <UI/WDResourceProxy.h>
#include <io/AppDataOutputStream.h>
#include <img/ImageWriter.h>
#include <lang/Exception.h>
#include <lang/Format.h>

using namespace gw;
using namespace GameScreenControllerSupport;

namespace
{

// Looks up the current level's file name in the location's level list by levelInfo.index. An index
// outside 0..count-1 gives an empty string, and every caller below treats an empty name as a
// refusal.
lang::String CurrentFileName(const GameState& state)
{
    const int level = state.levelInfo.index;
    if (level < 0 || level >= state.locationInfo.count)
        return lang::String();
    return lang::String(state.locationInfo.levels[level]);
}

} // namespace

// ---------------------------------------------------------------------------
// Editor saving and sharing

bool GameScreenController::saveSandboxLevel(const lang::String& name)
{
    GameState& state = State();
    const int profile = state.settings.activeProfile;
    // The active profile's name is written into the level info before the layout is captured, so
    // the saved file carries it as author.
    LevelInfoUtils::SetAuthorName(state.levelInfo, state.settings.profiles[profile].name);
    // m_scratchLayout is a shared buffer: shareLevel and UpdateSandboxToolboxLayout overwrite it
    // too, so its contents are only good within one call.
    GetLayout(m_scratchLayout, state);
    try
    {
        LevelLayoutUtils::SavePlist(SerializationUtils::AllocSandboxFilePath(name), m_scratchLayout);
    }
    catch (const lang::Exception&)
    {
        // A full disk or a read-only folder: the previous file stays.
        return false;
    }
    return true;
}

bool GameScreenController::saveThumbnail(const lang::String& path)
{
    GameState& state = State();
    GameResources& resources = Resources();
    // Rendering needs a device, a frame buffer index of zero or more and an allocator. Without any
    // of them nothing is drawn or written, and the call returns false.
    if (!m_device || resources.renderFrameBuffer < 0 || !resources.allocator)
        return false;
    // The world copy is drawn without markers or effects.
    WorldStateUtils::CopyWorldInUse(m_renderWorld, state.world);
    // It is kept static and reset to defaults on every call, so each thumbnail render sees an
    // empty visual state.
    static VisualWorldState none;
    none = VisualWorldState();
    GameRenderer::RenderWorldToFrameBuffer(m_renderWorld, none, resources.renderFrameBuffer, *m_device, resources);
    // The whole stage, the edge high, as the chapters' thumbnails show it.
    const float edge = static_cast<float>(ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail));
    const ImageData picture =
        ScreenshotUtils::CreateScreenshot(resources.renderFrameBuffer, GameRenderer::ThumbnailRect(resources.renderTextureSize),
                                          edge, *m_device, *resources.allocator);
    try
    {
        io::AppDataOutputStream out(path);
        // The JPEG is written at quality 100 from the screenshot's width × height pixels; any
        // write or close failure returns false below.
        img::ImageWriter::writeJPG(&out, picture.pixels, picture.width, picture.height,
                                   gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8R8G8B8), 100);
        out.close();
    }
    catch (const lang::Exception&)
    {
        return false;
    }
    // The resource proxy, when one exists, is told to release the sprite held under this path,
    // since the file at that path has just been replaced.
    if (UI::ResourceProxy* proxy = UI::ResourceProxy::ExistingInstance())
        proxy->ReleaseSprite(path);
    return true;
}

bool GameScreenController::saveSandboxLevelAndThumb()
{
    const lang::String fileName = CurrentFileName(State());
    if (fileName.length() == 0)
        return false;
    if (!saveSandboxLevel(fileName + ".plist"))
        return false;
    const lang::String name =
        lang::Format("{0}_{1}{2}", fileName,
                     static_cast<double>(ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail)), ".jpg")
            .format();
    return saveThumbnail(SerializationUtils::AllocSandboxFilePath(name));
}

// Saves the current world layout under the level's file name with "_solution.plist". No thumbnail
// is made.
bool GameScreenController::saveSandboxLevelSolution()
{
    const lang::String fileName = CurrentFileName(State());
    if (fileName.length() == 0)
        return false;
    return saveSandboxLevel(fileName + "_solution.plist");
}

// Returns true once the level is handed to the uploader, not when the upload finishes. It returns
// false if the saved file cannot be loaded back or the rendering prerequisites are missing.
bool GameScreenController::shareLevel(bool isPublic)
{
    GameState& state = State();
    GameResources& resources = Resources();
    const lang::String fileName = CurrentFileName(state);
    if (fileName.length() == 0 || !m_device || resources.renderFrameBuffer < 0 || !resources.allocator)
        return false;
    // The saved level first: nothing goes up when it cannot be read back.
    m_scratchLayout = LevelLayout();
    if (!LevelLayoutUtils::LoadPlist(SerializationUtils::AllocSandboxFilePath(fileName + ".plist"), m_scratchLayout, 0,
                                     false))
        return false;
    // Billboard items are stripped into m_scratchLayout2, and that copy is what gets uploaded.
    // m_scratchLayout keeps the full saved level.
    LevelLayoutUtils::StripItemsOfType(m_scratchLayout2, m_scratchLayout, ItemType::Billboard);
    Rect rect = GameRenderer::PictureRect(resources.renderTextureSize);
    if (!(DeviceParams::Platform == "ipad"))
    {
        // Both edges move by 15, so the rectangle keeps its height and only shifts down on
        // platforms other than the iPad.
        rect.top += 15.0f;
        rect.bottom += 15.0f;
    }
    const ImageData picture =
        ScreenshotUtils::CreateScreenshot(resources.renderFrameBuffer, rect, 333.0f, *m_device, *resources.allocator);
    const int profile = state.settings.activeProfile;
    m_uploader->UploadLevel(picture, m_scratchLayout2, lang::String(state.levelInfo.title), m_uploader->GetPlayerId(),
                            lang::String(state.settings.profiles[profile].name), isPublic);
    return true;
}

void GameScreenController::shareSolution()
{
    GameState& state = State();
    GameResources& resources = Resources();
    if (!m_device || resources.renderFrameBuffer < 0 || !resources.allocator)
        return;
    const ImageData picture = ScreenshotUtils::CreateLevelThumbnail(
        resources.renderFrameBuffer, GameRenderer::PictureRect(resources.renderTextureSize), 175.0f, 175.0f, *m_device,
        *resources.allocator);
    // The uploaded layout is m_layoutBeforeSimulation, the placement before the run, minus
    // billboards. Missing prerequisites return silently with nothing uploaded.
    LevelLayoutUtils::StripItemsOfType(m_scratchLayout2, m_layoutBeforeSimulation, ItemType::Billboard);
    m_uploader->UploadSolution(picture, m_scratchLayout2, lang::String(state.locationInfo.name), CurrentFileName(state),
                               state.goalState.stars, m_uploader->GetPlayerId());
}

// Rebuilds the world from m_trayChoiceLayout without the items whose handles are in
// m_trayChoiceRemoved. keep is passed through to each strip.
void GameScreenController::UpdateSandboxToolboxLayout(Handle keep)
{
    m_scratchLayout = m_trayChoiceLayout;
    auto position = [&](Handle h) {
        for (int k = 0; k < m_trayChoiceObjects.size(); ++k)
            if (m_trayChoiceObjects[k].value == h.value)
                return k;
        return -1;
    };
    auto isRemoved = [&](Handle h) {
        for (int k = 0; k < m_trayChoiceRemoved.size(); ++k)
            if (m_trayChoiceRemoved[k].value == h.value)
                return true;
        return false;
    };
    // 1.
    for (int r = 0; r < m_trayChoiceRemoved.size(); ++r)
    {
        // Strips go from m_scratchLayout into m_scratchLayout2 and are copied back at the end of
        // each pass, so every removed handle is taken out of the already-reduced layout.
        const Handle h = m_trayChoiceRemoved[r];
        LevelLayout::ItemInfo* kept = LevelLayoutUtils::StripItemHandle(m_scratchLayout2, m_scratchLayout, h, keep);
        const int index = position(h);
        // Any attachment of the returned item that points at the removed object's tray-choice
        // position is reset to a default attachment.
        if (kept && index >= 0)
            for (int a = 0; a < kept->attachmentCount; ++a)
                if (kept->attachments[a].objectIndex == index)
                    kept->attachments[a] = LevelLayout::Attachment();
        if (index >= 0)
            LevelLayoutUtils::CleanAttachments(m_scratchLayout2, index);
        m_scratchLayout = m_scratchLayout2;
    }
    // 2.
    for (int i = 0; i < m_scratchLayout.itemCount; ++i)
    {
        LevelLayout::ItemInfo& info = m_scratchLayout.itemInfos[i];
        for (int a = 0; a < info.attachmentCount; ++a)
        {
            // Negative indices mean no partner and are left alone.
            const int old = info.attachments[a].objectIndex;
            if (old < 0)
                continue;
            // An old index becomes the number of non-removed tray-choice objects before it. For
            // example, with objects A, B, C, D and B removed, index 3 (D) counts A and C and
            // becomes 2.
            int renumbered = 0;
            for (int k = 0; k < old && k < m_trayChoiceObjects.size(); ++k)
                if (!isRemoved(m_trayChoiceObjects[k]))
                    ++renumbered;
            info.attachments[a].objectIndex = renumbered;
        }
    }
    // 3. The tray keeps its slots.
    Toolbox* tray = m_activeToolbox ? m_activeToolbox : worldToolbox();
    // restoreGameState rebuilds the toolbox with the world, so the tray is copied before and
    // written back after, keeping the player's slots.
    const Toolbox copy = *tray;
    restoreGameState(m_scratchLayout, PhysicsMode::Setup);
    *tray = copy;
}

// Ghost markers are cleared and the tray, stopwatch and camera zoom are animated out. From a test
// run it goes back to editor mode, toggles the simulation off and unfixes the items; otherwise it
// just opens the editor menu.
void GameScreenController::setEditorState()
{
    GameState& state = State();
    RetractTray();
    GameScreenTransitionsUtils::RetractStopwatch(m_transitions);
    GameScreenTransitionsUtils::ZoomCameraOut(m_transitions, state.world.camera.zoom);
    state.visualWorldState.ghostMarkerCount = 0;
    if (m_mode == GameMode::TestRun)
    {
        setMode(GameMode::Editor);
        toggleSimulation();
        setAllFixed(false);
    }
    else
        m_screenState = GameScreenState::EditorMenu;
}

// ---------------------------------------------------------------------------
// Recorded uploads

namespace gw
{

namespace
{
// Each call bumps count and replaces the stored picture, layout and player id. Pixels are copied
// only when the picture has a pointer and a positive size; otherwise the stored pixel array stays
// empty.
void Record(RecordedUploads::Upload& upload, const ImageData& picture, const LevelLayout& layout,
            const lang::String& playerId)
{
    ++upload.count;
    upload.pictureWidth = picture.width;
    upload.pictureHeight = picture.height;
    upload.pixels.clear();
    if (picture.pixels && picture.width > 0 && picture.height > 0)
        upload.pixels.assign(picture.pixels, picture.pixels + picture.width * picture.height);
    upload.layout = layout;
    upload.playerId = playerId;
}
} // namespace

void RecordedUploads::UploadLevel(const ImageData& picture, const LevelLayout& layout, const lang::String& title,
                                  const lang::String& playerId, const lang::String& authorName, bool isPublic)
{
    // Only the latest level upload is kept; level.count says how many calls were made.
    Record(level, picture, layout, playerId);
    level.title = title;
    level.authorName = authorName;
    level.isPublic = isPublic;
}

void RecordedUploads::UploadSolution(const ImageData& picture, const LevelLayout& layout,
                                     const lang::String& chapterName, const lang::String& levelName, int stars,
                                     const lang::String& playerId)
{
    // The latest solution upload overwrites the previous one, with its chapter, level and star
    // count.
    Record(solution, picture, layout, playerId);
    solution.chapterName = chapterName;
    solution.levelName = levelName;
    solution.stars = stars;
}

} // namespace gw
