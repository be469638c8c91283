/*
 * Tests FileBundle lookups by entry name. addFile records a name's bundle file, offset and size,
 * and a repeated name replaces the earlier entry. containsFile and the three getters answer only
 * for the exact name, and the getters throw lang::Exception with "File not found in bundle" for
 * any other name.
 */
#include <io/FileBundle.h>

#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(FileBundle, GivesTheEntryOfANameItHolds)
{
    io::FileBundle bundle;
    // The bundle files do not exist; these lookups only read back the recorded strings and
    // numbers.
    bundle.addFile("a.png", "pack0.bin", 1024, 300);
    bundle.addFile("b/c.plist", "pack1.bin", 0, 12);

    EXPECT_TRUE(bundle.containsFile("a.png"));
    EXPECT_STREQ("pack0.bin", bundle.getBundle("a.png").c_str());
    EXPECT_EQ(1024, bundle.getOffset("a.png"));
    EXPECT_EQ(300, bundle.getSize("a.png"));
    EXPECT_STREQ("pack1.bin", bundle.getBundle("b/c.plist").c_str());
    EXPECT_EQ(12, bundle.getSize("b/c.plist"));

    // A later entry of the same name replaces the earlier one.
    bundle.addFile("a.png", "pack2.bin", 8, 16);
    EXPECT_STREQ("pack2.bin", bundle.getBundle("a.png").c_str());
    EXPECT_EQ(8, bundle.getOffset("a.png"));
    EXPECT_EQ(16, bundle.getSize("a.png"));
}

TEST(FileBundle, GettersRefuseNamesItDoesNotHold)
{
    io::FileBundle bundle;
    // Each getter is wrapped so that every one of the three is checked against every unknown name.
    const std::function<void(const lang::String&)> getters[] = {
        [&](const lang::String& n) { bundle.getBundle(n); },
        [&](const lang::String& n) { bundle.getOffset(n); },
        [&](const lang::String& n) { bundle.getSize(n); },
    };

    // Empty bundle first, then one whose only entry differs in letter case
    // or spelling.
    for (int filled = 0; filled < 2; ++filled)
    {
        if (filled)
            bundle.addFile("a.png", "pack0.bin", 1024, 300);
        // Case changes, a "./" prefix, another name and the empty name are all unknown, so names
        // are matched byte for byte with no normalising.
        for (const char* name : {"A.png", "a.PNG", "./a.png", "b.png", ""})
        {
            SCOPED_TRACE(name);
            EXPECT_FALSE(bundle.containsFile(name));
            for (const auto& get : getters)
            {
                try
                {
                    get(name);
                    ADD_FAILURE() << "no exception";
                }
                catch (const lang::Exception& e)
                {
                    EXPECT_STREQ("File not found in bundle", e.getMessage().format().c_str());
                }
            }
        }
    }
    // The exact name is still found after all the failed lookups.
    EXPECT_TRUE(bundle.containsFile("a.png"));
}
