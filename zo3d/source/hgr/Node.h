#ifndef HGR_NODE_H
#define HGR_NODE_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float3x4.h>

#include <cstdint>

namespace hgr
{

/**
 * A node of the scene tree: a transform relative to its parent, 16 bits of
 * flags, a name, and links to its parent, first child and siblings.
 *
 * Ownership runs down and along the tree: a parent holds a counted reference
 * to its first child and every child holds one to its next sibling, while the
 * links up (parent) and back (previous sibling) are plain pointers. Dropping
 * the last outside reference to a root therefore releases the whole tree.
 *
 * Flags: bit 0 is the enabled flag; bits 4 to 8 hold the node class
 * (NodeClassId, whose values are already shifted into place). A new node is
 * enabled and of class NODE_PLAIN, that is, its flags are 1.
 *
 * Nodes are used on the main thread only.
 */
class Node : public lang::Object
{
public:
    /** Node classes, stored unchanged in bits 4 to 8 of the flags. */
    enum NodeClassId
    {
        /** A node of no particular class: a plain node or a camera. */
        NODE_PLAIN = 0x00,
        NODE_VISUAL = 0x80,
        NODE_PARTICLESYSTEM = 0x90
    };

    enum
    {
        /** Bit 0 of the flags. */
        NODE_ENABLED = 0x0001,
        /** Bits 4 to 8 of the flags. */
        NODE_CLASS = 0x01F0,
        /** Deepest level printHierarchy can show, counted from the root of the whole tree. */
        MAX_PRINT_DEPTH = 63
    };

    /** An enabled node of class NODE_PLAIN with the identity transform, no name and no links. */
    Node();

    /**
     * Copies the transform, the flags and the name. The copy has no parent
     * and no siblings; its children are clones (clone()) of the source's
     * children, in the same order.
     */
    Node(const Node& other);

    Node& operator=(const Node&) = delete;

    /**
     * Unlinks every child in turn: each child loses its parent and is
     * deleted when nothing else holds it. The node itself has no parent by
     * then (its parent would hold a reference to it); destroying a node that
     * is still linked asserts.
     */
    ~Node() override;

    /** A new node made by the copy constructor (with clones of the children). */
    virtual Node* clone() const;

    /**
     * Prints the subtree to the debug printer: a line of 57 '-' characters,
     * then every node of the subtree in depth-first pre-order, each as its
     * name after four spaces per level below the root of the whole tree.
     * Asserts when a node lies deeper than MAX_PRINT_DEPTH.
     */
    virtual void printHierarchy() const;

    /** The text printHierarchy prints, one line per node, each ending in '\n'. */
    lang::String hierarchyText() const;

    /**
     * Makes this node the first child of parent; the parent's former first
     * child becomes this node's next sibling. The node is unlinked from its
     * previous parent first. Asserts that parent is given, is not this node
     * and does not lie below this node.
     */
    void linkTo(Node* parent);

    /**
     * Takes the node out of its parent's children; without a parent nothing
     * happens. The node may be deleted on return when its parent (or previous
     * sibling) held the last reference to it.
     */
    void unlink();

    /** Replaces bits 4 to 8 of the flags with id; the other bits stay. */
    void setClassId(NodeClassId id);
    NodeClassId classId() const { return static_cast<NodeClassId>(m_flags & NODE_CLASS); }

    /** Sets or clears bit 0 of the flags. */
    void setEnabled(bool enabled);
    bool enabled() const { return 0 != (m_flags & NODE_ENABLED); }

    uint16_t flags() const { return m_flags; }

    void setName(const lang::String& name) { m_name = name; }
    const lang::String& name() const { return m_name; }

    /** The transform relative to the parent. */
    void setTransform(const math::float3x4& transform) { m_transform = transform; }
    const math::float3x4& transform() const { return m_transform; }

    /** The transform relative to the root of the tree: the parents' transforms applied after this node's. */
    math::float3x4 worldTransform() const;

    Node* parent() const { return m_parent; }
    Node* firstChild() const { return m_child.ptr(); }
    Node* next() const { return m_next.ptr(); }
    Node* previous() const { return m_previous; }

    /** The root of the tree: the topmost parent, or this node when it has none. */
    Node* root() const;

    /** True when node is this node's parent or one of that parent's ancestors. */
    bool hasParent(const Node* node) const;

    /** Number of parents above this node (0 for a root). */
    int depth() const;

private:
    math::float3x4 m_transform;
    uint16_t m_flags;
    Node* m_parent;
    lang::Ptr<Node> m_child;
    lang::Ptr<Node> m_next;
    Node* m_previous;
    lang::String m_name;

    /** The work of unlink for a node that has a parent; takes no reference. */
    void detach();
    /** Unlinks every child, first to last. */
    void unlinkChildren();
};

} // namespace hgr

#endif
