/*
 * Checks the JSONObject wrapper over parsed text: member lookup by case-insensitive name, array
 * access by index, ownership of the parsed tree and its handling of bad input. A missing member, a
 * member of the wrong kind or an out-of-range index yields a null view rather than an error, and
 * lookups on a null view stay null. The object that parses owns the tree, copies and lookup
 * results are non-owning views of it, and a move passes the ownership on.
 */
#include <util/JSONObject.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

using util::JSONObject;

TEST(JSONObject, MemberStringsAreFoundWithoutRegardToCase)
{
    const JSONObject reply(R"({"url": "x", "count": 5, "ok": true, "none": null,
                               "list": [1], "inner": {"a": "b"}, "empty": ""})");
    ASSERT_FALSE(reply.isNull());
    // Name comparison ignores case but not length, so "ur" and "urlx" below find nothing.
    EXPECT_STREQ("x", reply.getString("url"));
    EXPECT_STREQ("x", reply.getString("URL"));
    EXPECT_STREQ("x", reply.getString("Url"));
    EXPECT_STREQ("", reply.getString("empty"));
    EXPECT_STREQ("b", reply.getObject("INNER").getString("a"));

    // Members of other kinds, and missing ones, give no text.
    for (const char* name : {"title", "count", "ok", "none", "list", "inner", "ur", "urlx"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, reply.getString(name));
    }
    // The members themselves exist all the same.
    EXPECT_FALSE(reply.getObject("count").isNull());
    // A member whose JSON value is null still gives a non-null view; only a missing name gives the
    // null view.
    EXPECT_FALSE(reply.getObject("none").isNull());
    EXPECT_TRUE(reply.getObject("title").isNull());
}

TEST(JSONObject, ArraysGiveTheirItemsInOrderAndNullViewsOutsideThem)
{
    const JSONObject reply(R"({"levels": [{"name": "first"}, {"name": "second"}]})");
    const JSONObject levels = reply.getObject("levels");
    ASSERT_EQ(2, levels.getArraySize());
    EXPECT_STREQ("first", levels.getObjectAt(0).getString("name"));
    EXPECT_STREQ("second", levels.getObjectAt(1).getString("name"));
    // Indexes past the end, negative ones and very large ones all give null views.
    for (int index : {2, 3, -1, 1 << 30})
    {
        SCOPED_TRACE(index);
        EXPECT_TRUE(levels.getObjectAt(index).isNull());
    }

    // Scalars have no items; an object's items are its members.
    EXPECT_EQ(0, levels.getObjectAt(0).getObject("name").getArraySize());
    EXPECT_TRUE(levels.getObjectAt(0).getObject("name").getObjectAt(0).isNull());
    // The top object counts its single member, "levels".
    EXPECT_EQ(1, reply.getArraySize());
    // An array has no named members.
    EXPECT_TRUE(levels.getObject("0").isNull());
    EXPECT_EQ(nullptr, levels.getString("name"));
}

TEST(JSONObject, UnparsableTextGivesANullObjectWhoseLookupsAreNull)
{
    for (const char* text : {"", "{", "{\"levels\": [1, 2}", "[1,]", "nul", "{\"a\": \"unterminated}"})
    {
        SCOPED_TRACE(text);
        const JSONObject reply(text);
        EXPECT_TRUE(reply.isNull());
        // A failed parse still marks the object as an owner, unlike nullObject.
        EXPECT_TRUE(reply.isOwner());
        EXPECT_EQ(0, reply.getObject("levels").getArraySize());
        EXPECT_TRUE(reply.getObject("levels").getObjectAt(0).isNull());
        EXPECT_EQ(nullptr, reply.getString("url"));
        EXPECT_EQ(0, reply.getArraySize());
    }
    // A null text pointer is treated like unparsable text.
    const JSONObject none(static_cast<const char*>(nullptr));
    EXPECT_TRUE(none.isNull());

    EXPECT_TRUE(JSONObject::nullObject.isNull());
    EXPECT_FALSE(JSONObject::nullObject.isOwner());
    EXPECT_TRUE(JSONObject::nullObject.getObject("a").getObjectAt(0).isNull());
}

TEST(JSONObject, CopiesAreViewsAndMovesHandOverTheTree)
{
    JSONObject owner(R"({"a": {"b": "c"}})");
    ASSERT_TRUE(owner.isOwner());

    // A copy is a view: it never frees the tree (ASan would report a double free).
    {
        const JSONObject copy(owner);
        EXPECT_FALSE(copy.isOwner());
        EXPECT_STREQ("c", copy.getObject("a").getString("b"));
    }
    EXPECT_STREQ("c", owner.getObject("a").getString("b"));

    // Walking down by assignment onto a view.
    JSONObject view = owner.getObject("a");
    EXPECT_FALSE(view.isOwner());
    // A view may be reassigned, here to the null view of a missing member.
    view = view.getObject("missing");
    EXPECT_TRUE(view.isNull());

    JSONObject moved(std::move(owner));
    EXPECT_TRUE(moved.isOwner());
    EXPECT_STREQ("c", moved.getObject("A").getString("B"));
    // The moved-from object neither owns nor refers to the tree any more, so it has nothing to
    // free.
    EXPECT_FALSE(owner.isOwner());
    EXPECT_TRUE(owner.isNull());
}

TEST(JSONObject, DeepOrBrokenNestingIsRefusedWithoutHarm)
{
    // Far beyond the parser's nesting limit: refused, not a stack overflow.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(JSONObject(deep.c_str()).isNull());

    // Within the limit it parses and can be walked to the bottom.
    const std::string nested = std::string(500, '[') + "\"end\"" + std::string(500, ']');
    JSONObject reply(nested.c_str());
    ASSERT_FALSE(reply.isNull());
    // reply is the outermost array, and each getObjectAt(0) goes one level down. After 1 + 498
    // steps, view is the 500th and innermost array, which holds the single string "end", and that
    // string has no items of its own.
    JSONObject view = reply.getObjectAt(0);
    for (int i = 0; i < 498; ++i)
        view = view.getObjectAt(0);
    EXPECT_EQ(1, view.getArraySize());
    EXPECT_TRUE(view.getObjectAt(0).getObjectAt(0).isNull());
}

TEST(JSONObjectDeathTest, AssigningOntoAnOwnerIsAProgrammingError)
{
    JSONObject owner("{}");
    // Only views may be assigned to; assigning onto an owner aborts on the !m_owner assertion.
    EXPECT_DEATH(owner = JSONObject::nullObject, "!m_owner");
}
