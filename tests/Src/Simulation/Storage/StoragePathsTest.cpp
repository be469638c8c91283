/*
 * Tests how SerializationUtils and LocationInfoUtils build file paths. It covers names relative to
 * application data, paths under the bundle folder the fixture registers, level paths chosen by
 * chapter folder, rejection of names that climb out of the root, and saving, loading and setting
 * aside dictionary files. StoragePathsTest makes /opt/game/bundle the running application's bundle
 * through its BundleOS and BundleApp members. DictionaryFilesTest starts each test from emptied
 * application data.
 */
#include <support/StdString.h>
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <Simulation/Storage/AppConfig.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

using test::StdString;

using namespace gw;

class StoragePathsTest : public ::testing::Test
{
protected:
    // m_os is declared before m_app, so it is built first and m_app receives a pointer to an
    // object that already exists.
    StoragePathsTest() : m_os("/opt/game/bundle"), m_app(&m_os) {}

    storetest::BundleOS m_os;
    storetest::BundleApp m_app;
};

TEST_F(StoragePathsTest, ApplicationDataPaths)
{
    struct Case
    {
        lang::String path;
        const char* expected;
    };
    // Application-data paths come back relative to the data root, and state files go under
    // State/Profile<n>. An empty folder still gets its separator, which gives /X.
    const Case cases[] = {
        {SerializationUtils::AllocStateFilePath(AppConfig::GameProgressFile, 0), "State/Profile0/GameProgress.bin"},
        {SerializationUtils::AllocStateFilePath("01_Backyard.plist", 12), "State/Profile12/01_Backyard.plist"},
        {SerializationUtils::AllocPathFromDocs("Sandbox", "X"), "Sandbox/X"},
        {SerializationUtils::AllocPathFromDocs("", "X"), "/X"},
        {SerializationUtils::AllocSolutionsFilePath("S1"), "Solutions/S1"},
        {SerializationUtils::AllocSandboxFilePath("L1"), "Sandbox/L1"},
        {SerializationUtils::AllocDownloadedFilePath("L2"), "Downloaded/L2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, StdString(c.path));
}

TEST_F(StoragePathsTest, BundlePaths)
{
    // DeviceParams values are globals, so they are saved here and put back at the end. EXPECT
    // failures do not end the test, so the restoring lines still run.
    const lang::String savedProfile = DeviceParams::AssetProfile;
    const int savedEdge = DeviceParams::LevelThumbProfile;
    DeviceParams::AssetProfile = "1024x768";
    DeviceParams::LevelThumbProfile = 128;

    EXPECT_EQ("/opt/game/bundle/Levels/02_Room/0_Location.plist",
              StdString(SerializationUtils::AllocPathFromBundle("Levels/02_Room/0_Location.plist")));
    // true picks the bundle's Common folder; false, on the next line, picks the folder named by
    // AssetProfile.
    EXPECT_EQ("/opt/game/bundle/Common/font.png", StdString(SerializationUtils::AllocPathFromBundleAssets(true, "font.png")));
    EXPECT_EQ("/opt/game/bundle/1024x768/font.png",
              StdString(SerializationUtils::AllocPathFromBundleAssets(false, "font.png")));
    // The thumbnail folder and the file name both carry LevelThumbProfile, 128 here.
    EXPECT_EQ("/opt/game/bundle/LevelThumbnails_128/L1_128.jpg", StdString(SerializationUtils::AllocPathFromLevelThumbs("L1")));

    DeviceParams::AssetProfile = savedProfile;
    DeviceParams::LevelThumbProfile = savedEdge;
}

TEST_F(StoragePathsTest, LevelPathNamesByChapterFolder)
{
    struct Case
    {
        const char* folder;
        const char* expected;
    };
    // Sandbox, Downloaded and Featured resolve inside application data. Any other folder is
    // treated as a chapter under the bundle's Levels folder.
    const Case cases[] = {
        {"Sandbox", "Sandbox/L1"},
        {"Downloaded", "Downloaded/L1"},
        {"Featured", "Featured/L1"},
        {"01_Backyard", "/opt/game/bundle/Levels/01_Backyard/L1"},
        // Only the exact application-data folder names count.
        {"sandbox", "/opt/game/bundle/Levels/sandbox/L1"},
    };
    for (const Case& c : cases)
    {
        LocationInfo info;
        // snprintf keeps the copy inside the fixed folder buffer and always terminates it.
        std::snprintf(info.folder, sizeof(info.folder), "%s", c.folder);
        ASSERT_TRUE(LocationInfoUtils::AddLevel(info, "L1"));
        EXPECT_EQ(c.expected, StdString(LocationInfoUtils::CreateLevelPathName(info, 0))) << c.folder;
    }
}

TEST_F(StoragePathsTest, ApplicationDataPathMayNotLeaveTheRoot)
{
    // A name that climbs out with .. makes the process die with a message containing IsSafeName.
    EXPECT_DEATH(SerializationUtils::AllocPathFromDocs("Sandbox", "../../x"), "IsSafeName");
    EXPECT_DEATH(SerializationUtils::AllocSolutionsFilePath(".."), "IsSafeName");
}

class DictionaryFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { storetest::ResetAppData(); }
};

TEST_F(DictionaryFilesTest, SavedDictionaryLoadsBackAndMissingFileIsNull)
{
    Containers::DataDictionary saved;
    saved.AddValueString("name", "Backyard");
    saved.AddValueInteger("count", 7);
    EXPECT_TRUE(SerializationUtils::SaveDictionary(saved, "Sandbox/d.plist"));

    std::unique_ptr<Containers::DataDictionary> loaded = SerializationUtils::LoadDictionary("Sandbox/d.plist", false);
    ASSERT_TRUE(loaded);
    // The round trip is checked by comparing the property-list text of both dictionaries.
    EXPECT_EQ(plisttest::Text(saved), plisttest::Text(*loaded));

    EXPECT_FALSE(SerializationUtils::LoadDictionary("Sandbox/none.plist", false));
    // With true, the name is taken as a full file-system path rather than a name under application
    // data.
    EXPECT_FALSE(SerializationUtils::LoadDictionary(storetest::Docs("Sandbox/none.plist").c_str(), true));
    // A bundle path is a file-system path.
    EXPECT_TRUE(SerializationUtils::LoadDictionary(storetest::Docs("Sandbox/d.plist").c_str(), true));
}

TEST_F(DictionaryFilesTest, DamagedFileIsSetAsideAndMissingFileIsLeftAlone)
{
    storetest::WriteFile(storetest::Docs("Sandbox/d.plist"), "damaged");
    // A file that does not parse loads as null and is renamed with .bad, so nothing is left under
    // its own name.
    EXPECT_FALSE(SerializationUtils::LoadDictionaryFromDocs("Sandbox/d.plist"));
    EXPECT_FALSE(storetest::FileExists(storetest::Docs("Sandbox/d.plist")));
    EXPECT_EQ("damaged", storetest::ReadFile(storetest::Docs("Sandbox/d.plist.bad")));

    // A missing file also loads as null but leaves no .bad file behind.
    EXPECT_FALSE(SerializationUtils::LoadDictionaryFromDocs("Sandbox/none.plist"));
    EXPECT_FALSE(storetest::FileExists(storetest::Docs("Sandbox/none.plist.bad")));
}

} // namespace
