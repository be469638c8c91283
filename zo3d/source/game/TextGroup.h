#ifndef GAME_TEXTGROUP_H
#define GAME_TEXTGROUP_H

#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/String.h>

namespace game
{

class TextGroupSet;

/**
 * The texts of one language: a table from text identifier to text.
 *
 * Only the text set fills a group, while loading it. Looking up an
 * identifier that the group does not hold adds it with the identifier itself
 * as its text, so a missing text shows its identifier; the group therefore
 * grows in const use.
 *
 * Each text is stored in a string of its own, so the references that get()
 * returns stay valid while the group lives, however much the table grows
 * afterwards. The group is released by its set when its language is
 * released or loaded again.
 */
class TextGroup : public lang::Object
{
public:
    /** An empty group. */
    TextGroup();
    ~TextGroup() override;

    TextGroup(const TextGroup&) = delete;
    TextGroup& operator=(const TextGroup&) = delete;

    /**
     * The text of an identifier. An identifier the group lacks is added with
     * itself as its text, and that stored copy is returned.
     */
    const lang::String& get(const lang::String& id) const;

    /** Number of identifiers held, those added by lookups included. */
    int size() const { return m_texts.size(); }

private:
    friend class TextGroupSet;

    /** Stores text under id, replacing an earlier text of that id. */
    void put(const lang::String& id, const lang::String& text);

    /** Identifier to owned text. */
    mutable lang::Hashtable<lang::String, lang::String*> m_texts;
};

} // namespace game

#endif
