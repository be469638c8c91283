// The program's entry: reads the command line, opens the window (or the
// offscreen display) and runs the game until the window closes.
#include <App/GameApp.h>
#include <App/Shell/CommandLine.h>
#include <App/Shell/DesktopShell.h>
#include <Sharing/GameCenter.h>
#include <Sharing/LinuxGameCenterBackend.h>
#include <Sharing/SharingActivationServices.h>
#include <Sharing/SharingLevelUploader.h>
#include <Sharing/UserDefaults.h>
#include <Sharing/WebPageLoad.h>

#include <UI/WDSceneManager.h>
#include <framework/App.h>
#include <io/AppDataOutputStream.h>
#include <pf/linux/LinuxPlatform.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    shell::Options options;
    std::string error;
    if (!shell::parseCommandLine(argc - 1, argv + 1, &options, &error))
    {
        std::fprintf(stderr, "widgetron: %s\n%s", error.c_str(), shell::usage(argv[0]).c_str());
        return 2;
    }
    if (options.help)
    {
        std::printf("%s", shell::usage(argv[0]).c_str());
        return 0;
    }
    if (options.dataDir.empty())
        options.dataDir = ZO_DEFAULT_DATA_DIR;

    shell::DesktopShell shell(options);
    // The program's online services go through the sharing manager.
    shell.setAppFactory([](framework::OSInterface* os, gr::Context* context) {
        GameApp* app = static_cast<GameApp*>(framework::init(os, context));
        app->setActivationServices(SharingActivationServices::Instance());
        app->setLevelUploader(SharingLevelUploader::Instance());
        // The game service's stand-in is set up in the settings file, which
        // is only read; what it must remember (the player's identity, that
        // the service was used) is kept in the saved data.
        static gw::FileUserDefaults settings(pf::LinuxAppSettingsImpl::processPath(), gw::FileUserDefaults::READ_ONLY);
        static gw::FileUserDefaults kept(std::string(io::AppDataOutputStream::rootPath().c_str()) + "/" +
                                         gw::UserDefaultsFileName);
        static gw::LayeredUserDefaults defaults(settings, kept);
        static gw::LinuxGameCenterBackend gameService(defaults);
        gw::GameCenter::Instance()->SetBackend(&gameService, &defaults);
        // Web views fetch their pages through the network core.
        HttpWebPageLoader::Install();
        return static_cast<framework::App*>(app);
    });
    // Headless, the first screen is the main menu once the splash has left.
    shell.setFirstScreenTest([] {
        if (!framework::App::initialized())
            return false;
        const GameApp* app = static_cast<const GameApp*>(framework::App::get());
        UI::SceneManager* manager = UI::SceneManager::ExistingInstance();
        return app->bootState() == GameApp::BOOT_RUNNING && manager && !manager->IsTransitionRunning();
    });
    int status;
    if (shell.launch(&error))
        status = shell.run();
    else
    {
        std::fprintf(stderr, "widgetron: %s\n", error.c_str());
        shell.terminate();
        status = 1;
    }
    shell::DesktopShell::quit();
    return status;
}
