// Starting a chapter level touches the file system as little as it can: the
// level file is opened once per start, and the saved progress is written only
// when a start changes it. The file system's own notifications (inotify) are
// what the tests count, so every open and every write is seen, whichever code
// does it.

#include "ControllerFixture.h"

#include <Simulation/Storage/GameProgress.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <io/AppDataWriter.h>

#include <ftw.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <map>

namespace
{

using namespace ctltest;

// Watches folders and tells, per file name, how often it was opened and how
// often something was written into the folders.
class FileWatch
{
public:
    FileWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FileWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    bool ok() const { return m_fd >= 0; }

    bool Watch(const std::string& folder)
    {
        return inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO) >= 0;
    }

    // Every folder under root, root included.
    bool WatchTree(const std::string& root)
    {
        s_current = this;
        s_ok = true;
        const int walked = nftw(
            root.c_str(),
            [](const char* path, const struct stat*, int type, struct FTW*) {
                if (type == FTW_D)
                    s_ok = s_current->Watch(path) && s_ok;
                return 0;
            },
            16, FTW_PHYS);
        return walked == 0 && s_ok;
    }

    // Reads what has arrived; the events of finished calls are all queued.
    void Drain()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;)
        {
            const ssize_t n = read(m_fd, buffer, sizeof(buffer));
            if (n <= 0)
                return;
            for (char* p = buffer; p < buffer + n;)
            {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
                const std::string name = e->len ? e->name : "";
                if (e->mask & IN_OPEN)
                    ++opens[name];
                if (e->mask & (IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO))
                    written.push_back(name);
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

    void Clear()
    {
        Drain();
        opens.clear();
        written.clear();
    }

    std::map<std::string, int> opens;
    std::vector<std::string> written;

private:
    int m_fd;
    static FileWatch* s_current;
    static bool s_ok;
};

FileWatch* FileWatch::s_current = nullptr;
bool FileWatch::s_ok = true;

std::unique_ptr<gw::LevelLayout> ChapterLevel(int balls)
{
    std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({
        LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f}),
        LevelItem(ItemType::Shelf, 2, Vec2{1.0f, 0.8f}),
    });
    for (int i = 0; i < balls; ++i)
        l->itemInfos[l->itemCount++] = LevelItem(ItemType::TennisBall, 3 + i, Vec2{0.5f + 0.3f * i, 1.5f});
    return l;
}

class LevelStartFiles : public ControllerTest
{
protected:
    std::string LevelFolder() const { return bundle + "/Levels/" + gw::LocationFolders[1]; }

    // The level selection's read and the game view's start, as one start.
    void StartLevel(int index)
    {
        LoadChapterLevel(index);
        controller->setMode(GameMode::Chapter);
        controller->playNewLevel();
        // The start's saves are the writer thread's: counted once it is done.
        io::AppDataWriter::flushAll();
    }
};

TEST_F(LevelStartFiles, LevelFileIsOpenedOnceAndUnchangedProgressIsNotWritten)
{
    SetChapter(1, {"L0", "L1"});
    WriteChapterLevel(1, "L0", *ChapterLevel(1));
    WriteChapterLevel(1, "L1", *ChapterLevel(1));

    FileWatch watch;
    ASSERT_TRUE(watch.ok());
    ASSERT_TRUE(watch.Watch(LevelFolder()));
    ASSERT_TRUE(watch.WatchTree(storetest::Docs("")));

    // The first start marks the level played: the chapter progress changes
    // and is saved (which shows the watch sees saves).
    StartLevel(0);
    watch.Drain();
    EXPECT_EQ(1, watch.opens["L0.plist"]);
    EXPECT_FALSE(watch.written.empty());
    ASSERT_EQ(1, CountKind(ItemType::TennisBall));

    // The saves made the profile's folders: watch them too.
    ASSERT_TRUE(watch.WatchTree(storetest::Docs("")));
    watch.Clear();

    // Starting it again changes nothing that is stored. The file itself is
    // unchanged too, so the level read at the last start may serve again.
    StartLevel(0);
    watch.Drain();
    EXPECT_LE(watch.opens["L0.plist"], 1);
    EXPECT_TRUE(watch.written.empty()) << "first file written: " << watch.written.front();

    // A level file replaced in the bundle is read again, once, and its new
    // items are the ones played.
    WriteChapterLevel(1, "L0", *ChapterLevel(3));
    watch.Clear();
    StartLevel(0);
    watch.Drain();
    EXPECT_EQ(1, watch.opens["L0.plist"]);
    EXPECT_EQ(3, CountKind(ItemType::TennisBall));

    // Another level marks another entry played: written again.
    watch.Clear();
    StartLevel(1);
    watch.Drain();
    EXPECT_EQ(1, watch.opens["L1.plist"]);
    EXPECT_FALSE(watch.written.empty());
}

// The progress record (the loading screen saves it on every start of a
// first-chapter level): saved again unchanged, its file is left alone; changed,
// it is written.
TEST_F(LevelStartFiles, UnchangedProgressRecordIsNotWritten)
{
    ASSERT_EQ(0, std::system(("mkdir -p '" + storetest::Docs("State/Profile0") + "'").c_str()));
    gw::GameProgress progress;
    gw::SerializationUtils::Save(progress, gw::AppConfig::GameProgressFile, 0);

    FileWatch watch;
    ASSERT_TRUE(watch.ok());
    ASSERT_TRUE(watch.WatchTree(storetest::Docs("")));

    gw::SerializationUtils::Save(progress, gw::AppConfig::GameProgressFile, 0);
    watch.Drain();
    EXPECT_TRUE(watch.written.empty());

    progress.chapters[0].unlocked = true;
    gw::SerializationUtils::Save(progress, gw::AppConfig::GameProgressFile, 0);
    watch.Drain();
    EXPECT_FALSE(watch.written.empty());
    gw::GameProgress loaded;
    ASSERT_TRUE(gw::SerializationUtils::Load(loaded, gw::AppConfig::GameProgressFile, 0));
    EXPECT_TRUE(loaded.chapters[0].unlocked);
}

} // namespace
