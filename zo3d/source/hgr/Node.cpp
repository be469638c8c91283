#include <hgr/Node.h>

#include <lang/Debug.h>
#include <lang/assert.h>

namespace hgr
{

Node::Node() :
    m_transform(math::float3x4::identity()),
    m_flags(NODE_ENABLED | NODE_PLAIN),
    m_parent(nullptr),
    m_previous(nullptr)
{
}

Node::Node(const Node& other) :
    lang::Object(other),
    m_transform(other.m_transform),
    m_flags(other.m_flags),
    m_parent(nullptr),
    m_previous(nullptr),
    m_name(other.m_name)
{
    // Each clone becomes the first child, so linking from the last child
    // back to the first keeps the source's order.
    const Node* last = other.m_child.ptr();
    while (last && last->m_next)
        last = last->m_next.ptr();
    try
    {
        for (const Node* child = last; child; child = child->m_previous)
            child->clone()->linkTo(this);
    }
    catch (...)
    {
        // No destructor runs for a node whose construction failed: give the
        // clones made so far back before the members go.
        unlinkChildren();
        throw;
    }
}

Node::~Node()
{
    // A linked node is held by its parent or previous sibling and so cannot
    // reach its destructor through its count; one that does was deleted by
    // hand (or lived on the stack) while still linked, and unlinking it now
    // would give back the parent's reference to a node already being
    // destroyed.
    ZO_ASSERT(m_parent == nullptr);
    unlinkChildren();
}

Node* Node::clone() const
{
    return new Node(*this);
}

void Node::printHierarchy() const
{
    const lang::String text = hierarchyText();
    lang::Debug::printf("%s", text.c_str());
}

lang::String Node::hierarchyText() const
{
    lang::String text;
    text.append(57, '-');
    text += '\n';

    // Depth-first pre-order over the subtree: first child before next
    // sibling, climbing back no higher than this node.
    int level = depth();
    const Node* node = this;
    for (;;)
    {
        ZO_ASSERT(level <= MAX_PRINT_DEPTH);
        text.append(4 * level, ' ');
        text += node->m_name;
        text += '\n';

        if (node->m_child)
        {
            node = node->m_child.ptr();
            ++level;
            continue;
        }
        while (node != this && !node->m_next)
        {
            node = node->m_parent;
            --level;
        }
        if (node == this)
            break;
        node = node->m_next.ptr();
    }
    return text;
}

void Node::linkTo(Node* parent)
{
    ZO_ASSERT(parent);
    ZO_ASSERT(parent != this);
    ZO_ASSERT(!parent->hasParent(this));

    // Unlinking may give back the last reference held on this node.
    lang::Ptr<Node> self(this);
    unlink();

    m_next = parent->m_child;
    if (m_next)
        m_next->m_previous = this;
    m_previous = nullptr;
    m_parent = parent;
    parent->m_child = this;
}

void Node::unlink()
{
    if (!m_parent)
        return;
    // The parent or the previous sibling may hold the last reference; keep
    // the node alive until its links are cleared.
    lang::Ptr<Node> self(this);
    detach();
}

void Node::detach()
{
    Node* parent = m_parent;
    if (parent->m_child.ptr() == this)
    {
        ZO_ASSERT(m_previous == nullptr);
        parent->m_child = m_next;
    }
    else
    {
        ZO_ASSERT(m_previous != nullptr);
        m_previous->m_next = m_next;
    }
    if (m_next)
        m_next->m_previous = m_previous;

    m_parent = nullptr;
    m_previous = nullptr;
    m_next.reset();
}

void Node::unlinkChildren()
{
    while (m_child)
        m_child->unlink();
}

void Node::setClassId(NodeClassId id)
{
    ZO_ASSERT((id & ~NODE_CLASS) == 0);
    m_flags = static_cast<uint16_t>((m_flags & ~NODE_CLASS) | id);
}

void Node::setEnabled(bool enabled)
{
    if (enabled)
        m_flags = static_cast<uint16_t>(m_flags | NODE_ENABLED);
    else
        m_flags = static_cast<uint16_t>(m_flags & ~NODE_ENABLED);
}

math::float3x4 Node::worldTransform() const
{
    math::float3x4 world = m_transform;
    for (const Node* p = m_parent; p; p = p->m_parent)
        world = p->m_transform * world;
    return world;
}

Node* Node::root() const
{
    const Node* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return const_cast<Node*>(node);
}

bool Node::hasParent(const Node* node) const
{
    for (const Node* p = m_parent; p; p = p->m_parent)
    {
        if (p == node)
            return true;
    }
    return false;
}

int Node::depth() const
{
    int n = 0;
    for (const Node* p = m_parent; p; p = p->m_parent)
        ++n;
    return n;
}

} // namespace hgr
