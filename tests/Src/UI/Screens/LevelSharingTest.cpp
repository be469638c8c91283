// The editor's sharing dialog on the headless game, with an own level made
// in the test, uploading to a loopback server through a sharing manager of
// the test's own: web and e-mail sharing, the mail drop, links, templates,
// saves that fail and the main-thread rule.

#include "LevelListShell.h"
#include "Src/Sharing/TransferTestSupport.h"
#include "support/MailMessages.h"
#include "support/WaitUntil.h"

#include <UI/Views/LevelSharingView.h>
#include <UI/WDResourceProxy.h>
#include <UI/WDScene.h>

#include <App/LevelLink.h>
#include <DataDictionary/DataDictionary.h>
#include <GameScreen/GameScreenController.h>
#include <Sharing/SharingLevelUploader.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Utf8Text.h>

#include <framework/TaskQueue.h>
#include <pf/linux/LinuxLauncher.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using sharingtest::PartValue;
using testsupport::HttpReply;

/** The dialog inside a scene of its own, counting the scene's updates. */
class DialogHost : public UI::Scene
{
public:
    void Init(gr::Context* context, gw::AudioSystem* audio) override
    {
        if (IsInitialized())
            return;
        UI::Scene::Init(context, audio);
        dialog.Init(GetView()->GetFrame());
        GetView()->AddSubview(dialog);
        dialog.SetVisible(false);
    }
    void Update(float dt) override
    {
        ++updates;
        UI::Scene::Update(dt);
    }
    lang::String GetName() const override { return "DialogHost"; }

    UI::LevelSharingView dialog;
    int updates = 0;
};

/** A composer that keeps every mail and reports only when the test says so. */
class HeldComposer : public pf::LauncherImpl
{
public:
    bool openURL(const lang::String&, std::function<void()>) override { return false; }
    bool canOpenEmail() const override { return canMail; }
    void openEmail(const lang::String& to, const lang::String& subject, const lang::String& body) override
    {
        mails.push_back({to.c_str(), subject.c_str(), body.c_str()});
    }
    /** The composer closes: its outcome through the main thread's queue, as the platform's. */
    void Finish(pf::LauncherDelegate::ResultValue result)
    {
        lang::Ptr<pf::LauncherImpl> self(this);
        framework::TaskQueue::main().post([self, result] {
            if (pf::LauncherDelegate* d = self->delegate())
                d->LauncherCompleted(result);
        });
    }

    bool canMail = true;
    std::vector<std::array<std::string, 3> > mails;
};

/** Subject and body of a mail-drop message, decoded. */
void ReadMessage(const fs::path& file, std::string& subject, std::string& body)
{
    std::ifstream in(file, std::ios::binary);
    const test::Message m = test::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    subject = test::DecodeWords(m.headers.at("Subject"));
    body = test::Base64Decode(m.body);
}

class LevelSharing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SharingPause::SetMillisecondsForTests(0);
        manager.reset(new SharingManager);
        uploader.reset(new SharingLevelUploader(manager.get()));
        shell.reset(new test::LevelListShell({4, 0, 0, 0}));
        ASSERT_TRUE(shell->ok());
        Settings("SharingServer=" + server.Url("") + "\nSharingTeaserSite=http://teaser.test/?a=1&b=2\n");
        shell->app().setLevelUploader(uploader.get());
        // The editor's loading group, as the loading screen loads it.
        UI::ResourceProxy::Instance()->Unload(UI::ResourceProxy::LOADING_GROUP_MENUS);
        UI::ResourceProxy::Instance()->Load(UI::ResourceProxy::LOADING_GROUP_GAME);
        MakeOwnLevel("Bridge");
        host = new DialogHost;
        host->dialog.SetGame(shell->app().getGameScreenController());
        host->dialog.SetSharingManager(manager.get());
        composer = new HeldComposer;
        host->dialog.SetLauncher(composer.get());
        host->Init(shell->app().getContext(), shell->app().getAudioSystem());
        shell->manager()->RegisterScene(*host);
        shell->manager()->PushScene("DialogHost");
        shell->settle();
        server.SetReply("/goodname.php", HttpReply::Status(200, R"({"title":"Bridge","author":"Ann"})"));
        server.SetReply("/upload.php", HttpReply::Status(200, "{\"url\":\"" + server.Url("/levels/x") + "\"}"));
    }

    void TearDown() override
    {
        shell.reset();
        manager.reset();
        server.Stop();
        SharingPause::SetMillisecondsForTests(SharingPause::DefaultMilliseconds);
    }

    /** Adds lines to the settings file, read again at every query. */
    void Settings(const std::string& lines)
    {
        std::ofstream(shell->root() + "/defaults", std::ios::app) << lines;
    }

    /** A new own level in the editor's state, as the loading screen makes one, saved nowhere yet. */
    void MakeOwnLevel(const char* title)
    {
        gw::GameState& s = shell->state();
        gw::LocationInfoUtils::LoadFromDocs(s.locationInfo, gw::AppConfig::SandboxDir);
        char name[64] = {};
        gw::LocationInfoUtils::GenerateUniqueFilename(s.locationInfo, name);
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(s.locationInfo, name));
        gw::LocationInfoUtils::Save(s.locationInfo, gw::AppConfig::SandboxDir);
        gw::ActionQueue queue;
        gw::GameStateUtils::CreateNewSandbox(s, queue);
        s.levelInfo.backgroundIndex = 0;
        s.levelInfo.index = s.locationInfo.count - 1;
        gw::CopyStoredText(s.levelInfo.title, gw::LevelInfo::TitleSize, title);
        levelName = name;
    }

    UI::LevelSharingView& Dialog() { return host->dialog; }
    gw::LevelInfo& Level() { return shell->state().levelInfo; }
    fs::path LevelFile() const { return fs::path(shell->appData()) / "Sandbox" / (levelName + ".plist"); }

    void Press(UI::Button& button) { Dialog().ButtonPressed(button.GetID()); }

    /** Frames (with short sleeps for the network) until done; false after the wait's deadline. */
    bool FramesUntil(const std::function<bool()>& done)
    {
        return testsupport::WaitUntil(done, [this] { shell->frames(1); });
    }

    bool UploadOver()
    {
        return manager->RunningOperationCount(SharingManager::UploadDelegates) == 0 &&
               !Dialog().GetUploadDialog().IsVisible();
    }

    /** Which of the three message dialogs show, "" for none. */
    std::string Shown()
    {
        std::string shown;
        if (Dialog().GetCompletedDialog().IsVisible())
            shown += "UploadCompleted";
        if (Dialog().GetFailedDialog().IsVisible())
            shown += "UploadFailed";
        if (Dialog().GetNoMailDialog().IsVisible())
            shown += "EmailAccountError";
        return shown;
    }

    std::vector<fs::path> Outbox() const
    {
        std::vector<fs::path> files;
        const fs::path folder = fs::path(shell->appData()) / pf::LinuxLauncherImpl::OutboxFolder;
        if (fs::exists(folder))
            for (const fs::directory_entry& e : fs::directory_iterator(folder))
                files.push_back(e.path());
        return files;
    }

    /** The bundle's e-mail templates as files of the test's own (the rest stays linked). */
    fs::path OwnTemplate()
    {
        const fs::path common = fs::path(shell->bundle()) / "Common";
        if (fs::is_symlink(common))
        {
            const fs::path built = fs::read_symlink(common);
            fs::remove(common);
            fs::create_directory(common);
            for (const fs::directory_entry& e : fs::directory_iterator(built))
                fs::copy(e.path(), common / e.path().filename());
        }
        return common / "EmailLevelShareBody_en.html";
    }

    std::vector<testsupport::HttpRequest> RequestsTo(const std::string& path)
    {
        return sharingtest::RequestsTo(server, path);
    }

    testsupport::LoopbackHttpServer server;
    std::unique_ptr<SharingManager> manager;
    std::unique_ptr<SharingLevelUploader> uploader;
    std::unique_ptr<test::LevelListShell> shell;
    DialogHost* host = nullptr;
    lang::Ptr<HeldComposer> composer;
    std::string levelName;
};

// A web share is public: the level is marked shared and the web button is
// off while it goes up; a completed upload keeps both, a refused one (500)
// clears the flag and turns the button on again. The names are stored and
// the level saved before anything is sent.
TEST_F(LevelSharing, WebShareOutcomes)
{
    const struct
    {
        int status;
        const char* shown;
        bool shared;
        int webState;
    } cases[] = {{200, "UploadCompleted", true, UI::Button::BUTTON_STATE_DISABLED},
                 {500, "UploadFailed", false, UI::Button::BUTTON_STATE_NORMAL}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        Level().sharedPublicly = false;
        server.SetReply("/upload.php",
                        HttpReply::Status(c.status, "{\"url\":\"" + server.Url("/levels/x") + "\"}"));
        Dialog().Show(true);
        EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, Dialog().GetWebButton().GetState());
        fs::remove(LevelFile());
        Press(Dialog().GetWebButton());
        EXPECT_TRUE(fs::exists(LevelFile()));
        EXPECT_TRUE(Level().sharedPublicly);
        EXPECT_EQ(UI::Button::BUTTON_STATE_DISABLED, Dialog().GetWebButton().GetState());
        EXPECT_TRUE(Dialog().GetUploadDialog().IsVisible());
        EXPECT_FALSE(shell->manager()->IsUserInteractionEnabled());
        ASSERT_TRUE(FramesUntil([&] { return UploadOver(); }));
        EXPECT_EQ(c.shown, Shown());
        EXPECT_EQ(c.shared, Level().sharedPublicly);
        EXPECT_EQ(c.webState, Dialog().GetWebButton().GetState());
        EXPECT_TRUE(shell->manager()->IsUserInteractionEnabled());
        EXPECT_EQ(0, Dialog().GetEmailStep());
        Dialog().Hide(false);
    }
    // A level shared before opens with the web button off.
    Level().sharedPublicly = true;
    Dialog().Show(false);
    EXPECT_EQ(UI::Button::BUTTON_STATE_DISABLED, Dialog().GetWebButton().GetState());
    EXPECT_EQ(2u, RequestsTo("/upload.php").size());
    EXPECT_EQ("1", PartValue(RequestsTo("/upload.php")[0].body, "public"));
}

// The whole road of an e-mail share through the platform's mail drop: one
// message with the subject, the app's link and the thumbnail address, the
// player's title escaped; and the link in it brings the level back.
TEST_F(LevelSharing, EmailShareMailsTheLinkThatDownloadsTheLevelBack)
{
    host->dialog.SetLauncher(new pf::LinuxLauncherImpl);
    server.SetReply("/goodname.php", HttpReply::Status(200, R"({"title":"<b>&","author":"Ann"})"));
    gw::CopyStoredText(Level().title, gw::LevelInfo::TitleSize, "<b>&");
    Dialog().Show(true);
    Press(Dialog().GetEmailButton());
    EXPECT_EQ(1, Dialog().GetEmailStep());
    ASSERT_TRUE(FramesUntil([&] { return !Outbox().empty() && Dialog().GetEmailStep() == 0; }));
    EXPECT_EQ("UploadCompleted", Shown());
    EXPECT_FALSE(shell->app().updatesSuspended());
    EXPECT_TRUE(shell->manager()->IsUserInteractionEnabled());
    EXPECT_FALSE(Level().sharedPublicly);
    EXPECT_EQ(server.Url("/levels/x"), Level().serverPath);

    ASSERT_EQ(1u, Outbox().size());
    std::string subject;
    std::string body;
    ReadMessage(Outbox()[0], subject, body);
    EXPECT_EQ("A Widgetron level for you", subject);
    const std::string port = server.Url("").substr(std::string("http://127.0.0.1:").size());
    const std::string link = "pwelo://127.0.0.1:" + port + "/levels/x.plist";
    EXPECT_NE(std::string::npos, body.find("href=\"" + link + "\"")) << body;
    EXPECT_NE(std::string::npos, body.find("src=\"" + server.Url("/levels/x_175.jpg") + "\"")) << body;
    EXPECT_NE(std::string::npos, body.find("<b>&lt;b&gt;&amp;</b>")) << body;
    EXPECT_NE(std::string::npos, body.find("http://teaser.test/?a=1&amp;b=2")) << body;
    EXPECT_EQ(std::string::npos, body.find("<b>&</b>"));

    // The server keeps what was uploaded under the link; the mail's link downloads it.
    const std::vector<testsupport::HttpRequest> uploads = RequestsTo("/upload.php");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ("<absent>", PartValue(uploads[0].body, "public"));
    server.SetReply("/levels/x.plist", HttpReply::Status(200, PartValue(uploads[0].body, "plist")));
    server.SetReply("/levels/" + std::string(SharingNames::ThumbnailFileName("x").c_str()),
                    HttpReply::Status(200, PartValue(uploads[0].body, "jpg")));
    std::string address;
    ASSERT_TRUE(gw::CheckLevelLink(link, &address));
    ASSERT_GT(manager->DownloadLevel(address.c_str()), 0);
    const fs::path downloaded = fs::path(shell->appData()) / "Downloaded" / "x.plist";
    ASSERT_TRUE(FramesUntil([&] {
        return fs::exists(downloaded) && manager->RunningOperationCount(SharingManager::DownloadDelegates) == 0;
    }));
    Containers::DataDictionary level;
    ASSERT_TRUE(level.Load("Downloaded/x.plist", false));
    EXPECT_STREQ("<b>&", level.GetValueString("title").c_str());
}

// While the composer is open the application's frames do nothing; its
// outcome ends the share with the matching dialog and frames resume.
TEST_F(LevelSharing, FramesStopUntilTheComposerReports)
{
    const struct
    {
        pf::LauncherDelegate::ResultValue result;
        const char* shown;
    } cases[] = {{pf::LauncherDelegate::RESULT_SENT, "UploadCompleted"},
                 {pf::LauncherDelegate::RESULT_ERROR, "UploadFailed"},
                 {pf::LauncherDelegate::RESULT_OTHER, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.result);
        composer->mails.clear();
        Dialog().Show(true);
        Press(Dialog().GetEmailButton());
        ASSERT_TRUE(FramesUntil([&] { return !composer->mails.empty(); }));
        EXPECT_EQ(3, Dialog().GetEmailStep());
        EXPECT_TRUE(shell->app().updatesSuspended());
        const int updates = host->updates;
        shell->frames(5);
        EXPECT_EQ(updates, host->updates);
        EXPECT_EQ("", composer->mails[0][0]);
        EXPECT_EQ("A Widgetron level for you", composer->mails[0][1]);

        composer->Finish(c.result);
        shell->frames(2);
        EXPECT_FALSE(shell->app().updatesSuspended());
        EXPECT_GT(host->updates, updates);
        EXPECT_EQ(0, Dialog().GetEmailStep());
        EXPECT_EQ(c.shown, Shown());
        EXPECT_FALSE(Dialog().GetUploadDialog().IsVisible());
        EXPECT_TRUE(shell->manager()->IsUserInteractionEnabled());
        Dialog().Hide(false);
    }
}

// The upload's link is mailed only when it is an http(s) address of at
// most 127 bytes; any other ends the share with the failure dialog.
TEST_F(LevelSharing, UsableLinks)
{
    const std::string base = server.Url("/levels/");
    const struct
    {
        std::string link;
        bool mailed;
    } cases[] = {{base + std::string(127 - base.size(), 'a'), true},
                 {base + std::string(128 - base.size(), 'a'), false},
                 {"", false},
                 {"ftp://127.0.0.1/levels/x", false},
                 {"levels/x", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.link);
        composer->mails.clear();
        server.SetReply("/upload.php", HttpReply::Status(200, "{\"url\":\"" + c.link + "\"}"));
        Dialog().Show(true);
        Press(Dialog().GetEmailButton());
        ASSERT_TRUE(FramesUntil([&] { return Dialog().GetEmailStep() == 0 || Dialog().GetEmailStep() == 3; }));
        EXPECT_EQ(c.mailed ? 1u : 0u, composer->mails.size());
        if (c.mailed)
        {
            EXPECT_NE(std::string::npos, composer->mails[0][2].find("pwelo" + c.link.substr(4) + ".plist"));
            composer->Finish(pf::LauncherDelegate::RESULT_SENT);
            shell->frames(2);
        }
        else
        {
            EXPECT_EQ("UploadFailed", Shown());
            EXPECT_FALSE(shell->app().updatesSuspended());
        }
        EXPECT_EQ(0, Dialog().GetEmailStep());
        Dialog().Hide(false);
    }
}

// A template that is missing, does not decipher to text, or is no valid
// message pattern ends the share as a failure: no mail, step 0,
// interaction on and frames running.
TEST_F(LevelSharing, BadTemplatesEndInTheFailureDialog)
{
    const fs::path file = OwnTemplate();
    const struct
    {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"missing", [&] { fs::remove(file); }},
        {"not enciphered", [&] { std::ofstream(file, std::ios::binary) << "<html>{1}</html>"; }},
        {"malformed pattern",
         [&] {
             const std::string text = "<a href=\"{1}\">{x</a>";
             lang::Array<unsigned char> plain = sharingtest::Bytes(text);
             lang::Array<unsigned char> cipher;
             lang::AESUtil(lang::AESUtil::KEYLENGTH_256BIT).encrypt(gw::GameParams::CryptingKey, plain, cipher);
             std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(cipher.data()), cipher.size());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.damage();
        composer->mails.clear();
        Dialog().Show(true);
        Press(Dialog().GetEmailButton());
        ASSERT_TRUE(FramesUntil([&] { return Dialog().GetEmailStep() == 0; }));
        EXPECT_TRUE(composer->mails.empty());
        EXPECT_EQ("UploadFailed", Shown());
        EXPECT_FALSE(shell->app().updatesSuspended());
        EXPECT_TRUE(shell->manager()->IsUserInteractionEnabled());
        Dialog().Hide(false);
    }
}

// Without an e-mail account nothing is uploaded.
TEST_F(LevelSharing, NoEmailAccountUploadsNothing)
{
    composer->canMail = false;
    Dialog().Show(true);
    Press(Dialog().GetEmailButton());
    shell->frames(10);
    EXPECT_EQ("EmailAccountError", Shown());
    EXPECT_EQ(0, Dialog().GetEmailStep());
    // An upload begun would have asked the server before it ended.
    ASSERT_TRUE(FramesUntil([&] { return manager->RunningOperationCount(SharingManager::UploadDelegates) == 0; }));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(shell->manager()->IsUserInteractionEnabled());
}

// While an e-mail share runs (steps 1 and 3) the back and menu buttons only
// store the names and save; in step 0 back closes the dialog and menu also
// leaves the scene.
TEST_F(LevelSharing, BackAndMenuOnlySaveWhileMailing)
{
    server.SetReply("/goodname.php", [] {
        // Held: step 1 lasts until the name check's reply is let go.
        HttpReply slow = HttpReply::Status(200, R"({"title":"Bridge","author":"Ann"})");
        slow.held = true;
        return slow;
    }());
    Dialog().Show(true);
    Press(Dialog().GetEmailButton());
    ASSERT_EQ(1, Dialog().GetEmailStep());
    for (int step : {1, 3})
    {
        SCOPED_TRACE(step);
        if (step == 3)
        {
            server.ReleaseHeldReplies();
            ASSERT_TRUE(FramesUntil([&] { return Dialog().GetEmailStep() == 3; }));
        }
        for (UI::Button* button : {&Dialog().GetBackButton(), &Dialog().GetMenuButton()})
        {
            fs::remove(LevelFile());
            Press(*button);
            EXPECT_TRUE(fs::exists(LevelFile()));
            EXPECT_TRUE(Dialog().IsVisible());
            EXPECT_EQ(step, Dialog().GetEmailStep());
            EXPECT_EQ("DialogHost", std::string(shell->manager()->GetActiveScene()->GetName().c_str()));
        }
    }
    composer->Finish(pf::LauncherDelegate::RESULT_OTHER);
    shell->frames(2);
    Press(Dialog().GetBackButton());
    EXPECT_FALSE(Dialog().IsVisible());
    Dialog().Show(true);
    Press(Dialog().GetMenuButton());
    EXPECT_FALSE(Dialog().IsVisible());
    shell->settle();
    EXPECT_NE("DialogHost", std::string(shell->manager()->GetActiveScene()->GetName().c_str()));
}

// Every press stores both typed names (cut to 63 bytes in the state) before
// it saves; a share press whose save fails shows the failure and sends
// nothing, and a share press after Hide does nothing.
TEST_F(LevelSharing, PressesStoreNamesAndSaveFirst)
{
    Dialog().Show(true);
    Dialog().GetLevelNameField().inputChanged("Tower");
    Dialog().GetAuthorField().inputChanged("Bea");
    Press(Dialog().GetBackButton());
    EXPECT_STREQ("Tower", Level().title);
    EXPECT_STREQ("Bea", gw::SettingsUtils::GetPlayerName(shell->state().settings));
    Containers::DataDictionary saved;
    ASSERT_TRUE(saved.Load(lang::String("Sandbox/") + levelName.c_str() + ".plist", false));
    EXPECT_STREQ("Tower", saved.GetValueString("title").c_str());
    EXPECT_STREQ("Bea", saved.GetValueString("authorName").c_str());

    // A title that is also a text key is shown and kept as it is.
    gw::CopyStoredText(Level().title, gw::LevelInfo::TitleSize, "TEXT_EMAIL_SUBJECT");
    Dialog().Show(true);
    EXPECT_EQ("TEXT_EMAIL_SUBJECT", std::string(Dialog().GetLevelNameField().GetText().c_str()));
    Press(Dialog().GetBackButton());
    EXPECT_STREQ("TEXT_EMAIL_SUBJECT", Level().title);

    // The own-level folder turned into a plain file: nothing can be saved.
    Dialog().Show(true);
    const fs::path sandbox = fs::path(shell->appData()) / "Sandbox";
    fs::rename(sandbox, sandbox.string() + ".away");
    std::ofstream(sandbox) << "x";
    for (UI::Button* button : {&Dialog().GetWebButton(), &Dialog().GetEmailButton()})
    {
        Press(*button);
        EXPECT_EQ("UploadFailed", Shown());
        EXPECT_EQ(0, Dialog().GetEmailStep());
        EXPECT_FALSE(Level().sharedPublicly);
    }
    shell->frames(5);
    ASSERT_TRUE(FramesUntil([&] { return manager->RunningOperationCount(SharingManager::UploadDelegates) == 0; }));
    EXPECT_TRUE(server.Requests().empty());
    fs::remove(sandbox);
    fs::rename(sandbox.string() + ".away", sandbox);

    Dialog().Hide(false);
    EXPECT_TRUE(Dialog().IsHiding());
    Press(Dialog().GetWebButton());
    Press(Dialog().GetEmailButton());
    shell->frames(5);
    ASSERT_TRUE(FramesUntil([&] { return manager->RunningOperationCount(SharingManager::UploadDelegates) == 0; }));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(0, Dialog().GetEmailStep());
}

// The back keys close the dialog in step 0; other keys fall through.
TEST_F(LevelSharing, BackKeys)
{
    const struct
    {
        int key;
        bool taken;
    } cases[] = {{40, true}, {86, true}, {41, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        Dialog().Show(false);
        UI::Event key;
        key.kind = UI::Event::KIND_KEY;
        key.key = c.key;
        EXPECT_EQ(c.taken, Dialog().KeyDown(key));
        EXPECT_EQ(!c.taken, Dialog().IsVisible());
        Dialog().Hide(false);
    }
}

// Views change on the main thread only: a view operation on another thread
// stops the program.
TEST(LevelSharingThreads, ViewChangesOffTheMainThreadAreRefused)
{
    UI::LevelSharingView view;
    EXPECT_DEATH(std::thread([&] { view.Update(0.0f); }).join(), "_mainThread");
}

} // namespace
