/*
 * Checks the lifecycle of the hgr global cell. init creates a cell that get() returns and that
 * lang::GlobalStorage also records. cleanup destroys the cell and clears both places, and a second
 * init drops the previous cell. A resource manager stored in the cell is held through a
 * reference-counted Ptr, and the counting Held manager shows when releasing the cell really
 * deletes it.
 */
#include <hgr/Globals.h>

#include <gr/CubeTexture.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <hgr/ParticleSystem.h>
#include <lang/GlobalStorage.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

namespace
{

/** A resource manager that has nothing to give and counts its live instances. */
class Held : public hgr::ResourceManager
{
public:
    // Count of Held objects not yet destroyed. SetUp zeroes it and TearDown expects it back at
    // zero, so cleanup must release any manager a test leaves in the cell.
    static int alive;
    Held() { ++alive; }
    ~Held() override { --alive; }

    lang::Ptr<gr::Shader> getShader(const lang::String&, int) override { return nullptr; }
    lang::Ptr<gr::Texture> getTexture(const lang::String&) override { return nullptr; }
    lang::Ptr<gr::CubeTexture> getCubeTexture(const lang::String&) override { return nullptr; }
    lang::Ptr<hgr::ParticleSystem> getParticleSystem(const lang::String&, const lang::String&,
                                                     const lang::String&) override
    {
        return nullptr;
    }
};

int Held::alive = 0;

class GlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears any cell an earlier test left behind, so each test starts with get() returning
        // null.
        hgr::Globals::cleanup();
        Held::alive = 0;
    }
    void TearDown() override
    {
        hgr::Globals::cleanup();
        EXPECT_EQ(0, Held::alive);
    }
};

TEST_F(GlobalsTest, CleanupReleasesTheManagerAndEmptiesTheSlot)
{
    EXPECT_EQ(nullptr, hgr::Globals::get());
    hgr::Globals::init();
    hgr::Globals* cell = hgr::Globals::get();
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(cell, lang::GlobalStorage::get().hgr);
    // A fresh cell has no resource manager.
    EXPECT_EQ(nullptr, cell->resourceManager.ptr());

    cell->resourceManager = new Held;
    EXPECT_EQ(1, Held::alive);
    hgr::Globals::cleanup();
    EXPECT_EQ(0, Held::alive);
    EXPECT_EQ(nullptr, hgr::Globals::get());
    EXPECT_EQ(nullptr, lang::GlobalStorage::get().hgr);

    // A second cleanup finds nothing to do.
    hgr::Globals::cleanup();
    EXPECT_EQ(nullptr, hgr::Globals::get());
}

TEST_F(GlobalsTest, InitReplacesThePreviousCell)
{
    // A manager held only by the cell goes with it.
    hgr::Globals::init();
    hgr::Globals::get()->resourceManager = new Held;
    // The manager was held only by the replaced cell's Ptr, so replacing the cell deletes it and
    // the new cell starts empty.
    hgr::Globals::init();
    EXPECT_EQ(0, Held::alive);
    ASSERT_NE(nullptr, hgr::Globals::get());
    EXPECT_EQ(nullptr, hgr::Globals::get()->resourceManager.ptr());

    // One held elsewhere too only loses the cell's reference.
    lang::Ptr<Held> outside = new Held;
    hgr::Globals::get()->resourceManager = outside;
    // The two references are the outside Ptr and the cell's resourceManager. Replacing the cell
    // drops only the cell's reference.
    EXPECT_EQ(2, outside->references());
    hgr::Globals::init();
    EXPECT_EQ(1, outside->references());
    EXPECT_EQ(nullptr, hgr::Globals::get()->resourceManager.ptr());
}

} // namespace
