/*
 * Checks SharingReplies, which reads the server's JSON replies and builds member addresses,
 * against tables of well-formed and malformed input. It also checks that GameCenter's identity can
 * be read on one thread while another thread replaces it. Each reader is given bytes made by Bytes
 * plus output arguments, and the tables require those outputs to be empty whenever a read fails.
 * The GameCenter test works on the shared Instance and resets it before and after use.
 */
#include "Src/Sharing/SharingTestSupport.h"

#include <Sharing/GameCenter.h>
#include <Sharing/SharingReplies.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace sharingtest;

TEST(SharingRepliesTest, NameCheckAndUploadReplies)
{
    struct Case
    {
        std::string body;
        bool ok;
        const char* title;
        const char* author;
    };
    // Names are cut to 19 bytes for the title and 11 for the author, never inside a character. The
    // two-byte é sits at offsets 18 and 19, so the title keeps 18 bytes. Six é make 12 bytes, and
    // 11 would split the sixth, so five remain (10 bytes). An escaped NUL ends the title at "a". A
    // missing or non-string author, a non-object top level or non-JSON input fails with both
    // outputs empty.
    const Case cases[] = {
        {R"({"title":"T","author":"A"})", true, "T", "A"},
        {"{\"title\":\"abcdefghijklmnopqr\xC3\xA9xy\",\"author\":\"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\"}",
         true, "abcdefghijklmnopqr", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        {R"({"title":"a\u0000b","author":"c"})", true, "a", "c"},
        {R"({"title":"T"})", false, "", ""},
        {R"({"title":"T","author":5})", false, "", ""},
        {R"([{"title":"T","author":"A"}])", false, "", ""},
        {"title=T", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        lang::String title;
        lang::String author;
        EXPECT_EQ(c.ok, SharingReplies::ReadNameCheck(Bytes(c.body), title, author));
        EXPECT_STREQ(c.title, title.c_str());
        EXPECT_STREQ(c.author, author.c_str());
    }
    lang::String url;
    EXPECT_TRUE(SharingReplies::ReadUploadUrl(Bytes(R"({"url":"http://s/a.plist"})"), url));
    EXPECT_STREQ("http://s/a.plist", url.c_str());
    // url must be a string inside an object; a number or a top-level array fails.
    EXPECT_FALSE(SharingReplies::ReadUploadUrl(Bytes(R"({"url":1})"), url));
    EXPECT_FALSE(SharingReplies::ReadUploadUrl(Bytes(R"(["url"])"), url));
}

TEST(SharingRepliesTest, DataServersAndMemberAddresses)
{
    struct Case
    {
        const char* server;
        const char* player;
        const char* uuid;
        const char* address; // empty: refused
    };
    const Case cases[] = {
        {"data.test", "p1", "m0", "http://data.test/p1/m0.plist"},
        {"127.0.0.1:8080/base/", "p 1/é", "m0", "http://127.0.0.1:8080/base/p%201%2F%C3%A9/m0.plist"},
        {"u@h", "p", "m0", ""},
        {"h/../x", "p", "m0", ""},
        {"h?x", "p", "m0", ""},
        {"h#x", "p", "m0", ""},
        {"h\\x", "p", "m0", ""},
        {"h x", "p", "m0", ""},
        {"", "p", "m0", ""},
        {"h:", "p", "m0", ""},
        {"h:80a", "p", "m0", ""},
        {"h//x", "p", "m0", ""},
        {"h", "p", "../m0", ""},
        {"h", "p", "", ""},
        {"h", "p", "0_Location", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.server + std::string(" ") + c.uuid);
        SharingReplies::PackMember member;
        member.playerId = S(c.player);
        member.uuid = S(c.uuid);
        lang::String address;
        // Success is expected exactly when the case lists a non-empty address.
        EXPECT_EQ(c.address[0] != '\0', SharingReplies::MemberAddress(S(c.server), member, address));
        EXPECT_STREQ(c.address, address.c_str());
    }
}

TEST(SharingRepliesTest, PackReplyTakesEightMembersAtMost)
{
    std::string levels;
    // 10000 members, far past the limit, so that only the first eight may be kept.
    for (int i = 0; i < 10000; ++i)
        levels += std::string(i ? "," : "") + "{\"player_id\":\"p\",\"uuid\":\"m" + std::to_string(i) + "\"}";
    lang::String hash;
    lang::String server;
    std::vector<SharingReplies::PackMember> members;
    ASSERT_TRUE(SharingReplies::ReadPack(Bytes("{\"hash\":\"h\",\"data_server\":\"d\",\"levels\":[" + levels + "]}"),
                                         hash, server, members));
    ASSERT_EQ(8u, members.size());
    // The kept members are the first eight in reply order, m0 through m7.
    EXPECT_STREQ("m7", members[7].uuid.c_str());
    EXPECT_STREQ("h", hash.c_str());
    EXPECT_STREQ("d", server.c_str());
    // The vector and strings are reused from the first call. The size of 2 and the empty hash show
    // that ReadPack replaces its outputs rather than appending. A member whose uuid is a number or
    // absent is still kept, with an empty uuid.
    ASSERT_TRUE(SharingReplies::ReadPack(Bytes(R"({"levels":[{"uuid":5},{}]})"), hash, server, members));
    ASSERT_EQ(2u, members.size());
    EXPECT_TRUE(members[0].uuid.empty());
    EXPECT_TRUE(hash.empty());
    // A top level that is not an object, or truncated JSON, fails.
    EXPECT_FALSE(SharingReplies::ReadPack(Bytes("[]"), hash, server, members));
    EXPECT_FALSE(SharingReplies::ReadPack(Bytes("{"), hash, server, members));
}

TEST(SharingRepliesTest, ValidatorsAndEncoding)
{
    EXPECT_TRUE(SharingReplies::IsSafeValidator(S("W/\"abc\"")));
    // 256 bytes is the longest validator accepted; 257 is refused, as is any CR, LF or NUL byte.
    EXPECT_TRUE(SharingReplies::IsSafeValidator(S(std::string(256, 'x'))));
    EXPECT_FALSE(SharingReplies::IsSafeValidator(S(std::string(257, 'x'))));
    EXPECT_FALSE(SharingReplies::IsSafeValidator(S("a\rb")));
    EXPECT_FALSE(SharingReplies::IsSafeValidator(S("a\nb")));
    EXPECT_FALSE(SharingReplies::IsSafeValidator(S(std::string("a\0b", 3))));
    // Letters, digits and -._~ pass unchanged. Every other byte, including each byte of the
    // two-byte é, becomes % followed by two upper-case hex digits.
    EXPECT_STREQ("aZ09-._~%20%26%3D%2F%C3%A9%5B%5D", SharingReplies::PercentEncode(S("aZ09-._~ &=/\xC3\xA9[]")).c_str());
}

// The identity is read on network threads while the login side replaces it.
TEST(GameCenterTest, IdentityReadWhileReplaced)
{
    gw::GameCenter* gc = gw::GameCenter::Instance();
    // Reset gives state 0, an empty player id and no alias for the pseudo friend.
    gc->Reset();
    EXPECT_EQ(0, gc->GetState());
    EXPECT_TRUE(gc->GetPlayerId().empty());
    lang::String alias;
    EXPECT_FALSE(gc->GetFriendAlias("PluckyWelo", alias));

    lang::Array<lang::String> ids;
    lang::Array<lang::String> aliases;
    ids.add("F1");
    ids.add(gw::GameCenter::PseudoFriendId);
    aliases.add("Ann");
    aliases.add(gw::GameCenter::PseudoFriendAlias);
    // The pseudo friend is passed in the lists like any other friend. Afterwards its id and the
    // player's own id both resolve to aliases, while an unknown id does not.
    gc->SetIdentity(gw::GameCenter::StateLoggedIn, "Me", "MyAlias", ids, aliases);
    EXPECT_EQ(2, gc->GetState());
    EXPECT_STREQ("Me", gc->GetPlayerId().c_str());
    ASSERT_EQ(2, gc->GetFriendIds().size());
    EXPECT_TRUE(gc->GetFriendAlias("PluckyWelo", alias));
    EXPECT_STREQ("Welo", alias.c_str());
    EXPECT_TRUE(gc->GetFriendAlias("Me", alias));
    EXPECT_STREQ("MyAlias", alias.c_str());
    EXPECT_FALSE(gc->GetFriendAlias("Nobody", alias));

    std::atomic<bool> stop(false);
    // Each pass copies the friend list and then asks for each id's alias, so alias lookups run
    // while the main thread swaps the identity underneath them.
    std::thread reader([&] {
        while (!stop.load())
        {
            const lang::Array<lang::String> friends = gc->GetFriendIds();
            for (int i = 0; i < friends.size(); ++i)
            {
                lang::String a;
                gc->GetFriendAlias(friends[i], a);
            }
            gc->GetPlayerId();
        }
    });
    // 1000 resets alternate with 1000 identity replacements; i = 1999 is odd, so the loop ends on
    // a reset.
    for (int i = 0; i < 2000; ++i)
    {
        if (i % 2)
            gc->Reset();
        else
            gc->SetIdentity(gw::GameCenter::StateLoggedIn, "Me", "MyAlias", ids, aliases);
    }
    stop.store(true);
    reader.join();
    gc->Reset();
    EXPECT_TRUE(gc->GetFriendIds().size() == 0);
}

} // namespace
