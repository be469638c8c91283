/*
 * Exercises hgr::Node, a reference-counted tree node. Its flags word holds an enabled bit and
 * class id bits, its children form a doubly linked sibling chain under a parent, and clone copies
 * a subtree. Linking, unlinking and cloning are checked with childNames, which walks a chain and
 * verifies every parent and previous link. CountedNode's live count shows when the references held
 * by links delete nodes. Further tests cover world transforms, the indented hierarchy text and the
 * assertions raised on misuse.
 */
#include <support/RegexLiteral.h>
#include <hgr/Node.h>

#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float3x3.h>
#include <math/float3x4.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using test::RegexLiteral;
using hgr::Node;
using lang::Ptr;

/** A node that counts the live instances of its class. */
class CountedNode : public Node
{
public:
    // Live CountedNode instances. SetUp zeroes it and TearDown expects zero, so every test must
    // drop every node it made, including nodes held only by tree links.
    static int alive;

    explicit CountedNode(const char* name)
    {
        setName(name);
        ++alive;
    }
    CountedNode(const CountedNode& other) : Node(other) { ++alive; }
    ~CountedNode() override { --alive; }
    // Copies through the counting copy constructor, so the clones of a subtree show up in alive.
    Node* clone() const override { return new CountedNode(*this); }
};

int CountedNode::alive = 0;

/** A node whose clone fails, as an allocation would. */
class UnclonableNode : public Node
{
public:
    Node* clone() const override { throw std::runtime_error("no clone"); }
};

class NodeTest : public ::testing::Test
{
protected:
    void SetUp() override { CountedNode::alive = 0; }
    void TearDown() override { EXPECT_EQ(0, CountedNode::alive); }
};

/** The children's names, first to last, checking every back link on the way. */
std::vector<std::string> childNames(const Node* parent)
{
    std::vector<std::string> names;
    const Node* prev = nullptr;
    for (const Node* c = parent->firstChild(); c; c = c->next())
    {
        EXPECT_EQ(parent, c->parent());
        EXPECT_EQ(prev, c->previous());
        names.push_back(c->name().c_str());
        prev = c;
    }
    return names;
}

// The order three children end up in when linked A, then B, then C, because each link puts the new
// child first.
const std::vector<std::string> CBA = {"C", "B", "A"};

TEST_F(NodeTest, NewNodeIsEnabledPlainIdentityAndUnlinked)
{
    Ptr<Node> n = new Node;
    // 1 is the enabled bit on its own with the plain class id.
    EXPECT_EQ(1, n->flags());
    EXPECT_TRUE(n->enabled());
    EXPECT_EQ(Node::NODE_PLAIN, n->classId());
    EXPECT_TRUE(n->transform() == math::float3x4::identity());
    EXPECT_TRUE(n->name().empty());
    EXPECT_EQ(nullptr, n->parent());
    EXPECT_EQ(nullptr, n->firstChild());
    EXPECT_EQ(nullptr, n->next());
    EXPECT_EQ(nullptr, n->previous());
}

TEST_F(NodeTest, ClassIdAndEnabledChangeOnlyTheirBits)
{
    Ptr<Node> n = new Node;
    n->setClassId(Node::NODE_VISUAL);
    // NODE_VISUAL's class bits plus the enabled bit 0x01 make 0x81. Setting another class id
    // replaces the class bits rather than adding to them, giving 0x91, and disabling clears only
    // bit 0. NODE_PLAIN leaves no class bits, so 0x00 results.
    EXPECT_EQ(0x81, n->flags());
    n->setClassId(Node::NODE_PARTICLESYSTEM);
    EXPECT_EQ(0x91, n->flags());
    EXPECT_EQ(Node::NODE_PARTICLESYSTEM, n->classId());
    n->setEnabled(false);
    EXPECT_EQ(0x90, n->flags());
    EXPECT_FALSE(n->enabled());
    n->setClassId(Node::NODE_PLAIN);
    EXPECT_EQ(0x00, n->flags());
    n->setEnabled(true);
    EXPECT_EQ(0x01, n->flags());
}

TEST_F(NodeTest, LinkingMakesEachChildTheFirst)
{
    Ptr<Node> p = new CountedNode("P");
    Ptr<Node> a = new CountedNode("A");
    Ptr<Node> b = new CountedNode("B");
    Ptr<Node> c = new CountedNode("C");
    a->linkTo(p);
    b->linkTo(p);
    c->linkTo(p);
    EXPECT_EQ(CBA, childNames(p));
    EXPECT_EQ(nullptr, a->next());
    EXPECT_TRUE(a->hasParent(p));
    EXPECT_FALSE(p->hasParent(a));
}

TEST_F(NodeTest, CloneCopiesTheSubtreeInOrderWithoutTheLinksAbove)
{
    Ptr<Node> root = new CountedNode("root");
    Ptr<Node> p = new CountedNode("P");
    p->linkTo(root);
    p->setName("P");
    p->setClassId(Node::NODE_VISUAL);
    p->setEnabled(false);
    p->setTransform(math::float3x4(math::float3x3(1.f), math::float3(1.f, 2.f, 3.f)));
    const char* names[] = {"A", "B", "C"};
    for (const char* name : names)
        (new CountedNode(name))->linkTo(p);
    (new CountedNode("A1"))->linkTo(p->firstChild()->next()->next());
    (new CountedNode("A2"))->linkTo(p->firstChild()->next()->next());

    Ptr<Node> copy = p->clone();
    // The 7 originals (root, P, A, B, C, A1, A2) plus 6 copies. The clone covers P's subtree, not
    // root above it.
    EXPECT_EQ(7 + 6, CountedNode::alive);
    EXPECT_EQ(nullptr, copy->parent());
    EXPECT_EQ(nullptr, copy->next());
    EXPECT_EQ(nullptr, copy->previous());
    EXPECT_EQ(0x80, copy->flags());
    EXPECT_TRUE(copy->transform() == p->transform());
    EXPECT_EQ(std::string("P"), copy->name().c_str());
    EXPECT_EQ(CBA, childNames(copy));
    // A is third because each link puts its child first. A's children come out as A2, A1 for the
    // same reason.
    Node* copyA = copy->firstChild()->next()->next();
    EXPECT_EQ((std::vector<std::string>{"A2", "A1"}), childNames(copyA));
    // The source keeps its own children.
    EXPECT_EQ(CBA, childNames(p));
    EXPECT_NE(p->firstChild(), copy->firstChild());
}

TEST_F(NodeTest, FailedCloneGivesBackTheChildrenAlreadyCloned)
{
    Ptr<Node> p = new CountedNode("P");
    (new CountedNode("A"))->linkTo(p);
    (new UnclonableNode)->linkTo(p);
    (new CountedNode("C"))->linkTo(p);
    // The copy clones A first, then fails on the middle child.
    EXPECT_THROW(p->clone(), std::runtime_error);
    // Only P, A and C remain. The copy made before the failure was released, and UnclonableNode is
    // not counted.
    EXPECT_EQ(3, CountedNode::alive);
}

TEST_F(NodeTest, UnlinkMendsTheSiblingChain)
{
    Ptr<Node> p = new CountedNode("P");
    Ptr<Node> a = new CountedNode("A");
    Ptr<Node> b = new CountedNode("B");
    Ptr<Node> c = new CountedNode("C");
    a->linkTo(p);
    b->linkTo(p);
    c->linkTo(p);

    b->unlink();
    EXPECT_EQ((std::vector<std::string>{"C", "A"}), childNames(p));
    // A's back link now skips the removed B and points at C.
    EXPECT_EQ(c.ptr(), a->previous());
    EXPECT_EQ(nullptr, b->parent());
    EXPECT_EQ(nullptr, b->next());
    EXPECT_EQ(nullptr, b->previous());

    c->unlink();
    EXPECT_EQ(std::vector<std::string>{"A"}, childNames(p));
    a->unlink();
    EXPECT_EQ(nullptr, p->firstChild());

    // Without a parent nothing happens.
    a->unlink();
    // Still 4, because unlinking drops only the parent's reference and the test's own Ptrs hold P,
    // A, B and C.
    EXPECT_EQ(4, CountedNode::alive);
}

TEST_F(NodeTest, ReferencesFollowTheLinks)
{
    Ptr<Node> p = new CountedNode("P");
    Ptr<Node> q = new CountedNode("Q");
    for (const char* name : {"A", "B", "C"})
        (new CountedNode(name))->linkTo(p);
    EXPECT_EQ(5, CountedNode::alive);

    // Moving a node held only by its old parent keeps it alive.
    Node* b = p->firstChild()->next();
    b->linkTo(q);
    EXPECT_EQ(5, CountedNode::alive);
    EXPECT_EQ(std::vector<std::string>{"B"}, childNames(q));
    EXPECT_EQ((std::vector<std::string>{"C", "A"}), childNames(p));

    // Relinking to the same parent moves the node to the front.
    p->firstChild()->next()->linkTo(p);
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), childNames(p));

    // Unlinking a node nobody else holds deletes it.
    p->firstChild()->unlink();
    // A was first and held only by p, so it is deleted: 5 becomes 4 (P, Q, B, C).
    EXPECT_EQ(4, CountedNode::alive);

    // Dropping a root releases its whole tree, but not a child held elsewhere.
    Ptr<Node> keep = p->firstChild();
    (new CountedNode("C1"))->linkTo(keep);
    p = nullptr;
    // P is gone, leaving Q, B, C and C1. C survives through keep but has lost its parent.
    EXPECT_EQ(4, CountedNode::alive);
    EXPECT_EQ(nullptr, keep->parent());
    keep = nullptr;
    q = nullptr;
    // Dropping keep frees C and C1, and dropping q frees Q and B.
    EXPECT_EQ(0, CountedNode::alive);
}

TEST_F(NodeTest, WorldTransformAppliesTheParentsAfterTheNode)
{
    Ptr<Node> p = new Node;
    Ptr<Node> c = new Node;
    c->linkTo(p);
    // Parent: a quarter turn about z, then 10 along x. Child: 1 along x.
    p->setTransform(math::float3x4(math::float3x3(math::float3(0.f, 0.f, 1.f), 1.5707964f),
                                   math::float3(10.f, 0.f, 0.f)));
    c->setTransform(math::float3x4(math::float3x3(1.f), math::float3(1.f, 0.f, 0.f)));
    // The child's origin is (1, 0, 0) in the parent's frame. The quarter turn takes it to (0, 1,
    // 0) and the translation to (10, 1, 0).
    const math::float3 origin = c->worldTransform().transform(math::float3(0.f, 0.f, 0.f));
    EXPECT_NEAR(10.f, origin.x, 1e-5f);
    EXPECT_NEAR(1.f, origin.y, 1e-5f);
    EXPECT_NEAR(0.f, origin.z, 1e-5f);
    // A node without a parent has its own transform as its world transform.
    EXPECT_TRUE(p->worldTransform() == p->transform());
}

TEST_F(NodeTest, HierarchyTextIndentsByDepthInTheWholeTree)
{
    Ptr<Node> root = new Node;
    root->setName("root");
    Ptr<Node> x = new Node;
    x->setName("x");
    Ptr<Node> y = new Node;
    y->setName("y");
    y->linkTo(root);
    x->linkTo(root);
    for (const char* name : {"x2", "x1"})
    {
        Node* n = new Node;
        n->setName(name);
        n->linkTo(x);
    }
    Node* deep = new Node;
    deep->setName("x11");
    deep->linkTo(x->firstChild());

    // The text opens with 57 dashes. Each node then gets a line indented four spaces per depth,
    // with children in chain order, so x (linked last) comes before y and x1 before x2.
    const std::string dashes(57, '-');
    EXPECT_EQ(dashes + "\nroot\n    x\n        x1\n            x11\n        x2\n    y\n",
              root->hierarchyText().c_str());
    // A subtree keeps its depth and stops before its own next sibling.
    EXPECT_EQ(dashes + "\n    x\n        x1\n            x11\n        x2\n", x->hierarchyText().c_str());
    root->printHierarchy();
}

TEST_F(NodeTest, HierarchyTextReachesDepth63)
{
    Ptr<Node> root = new Node;
    Node* leaf = root;
    // Hangs MAX_PRINT_DEPTH nodes in a chain below the root, so the leaf's depth equals that
    // constant, which the next check expects to be 63.
    for (int i = 0; i < Node::MAX_PRINT_DEPTH; ++i)
    {
        Node* n = new Node;
        n->linkTo(leaf);
        leaf = n;
    }
    leaf->setName("leaf");
    EXPECT_EQ(63, leaf->depth());
    const std::string text = root->hierarchyText().c_str();
    EXPECT_NE(std::string::npos, text.find("\n" + std::string(4 * 63, ' ') + "leaf\n"));

    (new Node)->linkTo(leaf);
    // A node one level deeper makes the printer's depth check fail.
    EXPECT_DEATH(root->hierarchyText(), RegexLiteral("level <= MAX_PRINT_DEPTH"));
}

TEST_F(NodeTest, MisuseAsserts)
{
    Ptr<Node> p = new Node;
    Ptr<Node> c = new Node;
    Ptr<Node> g = new Node;
    c->linkTo(p);
    g->linkTo(c);
    // Each call is refused by an assertion: a null parent, the node itself, or any descendant
    // (grandchild g or child c), since linking to a descendant would close a cycle.
    EXPECT_DEATH(p->linkTo(nullptr), "Assertion failed: parent \\(");
    EXPECT_DEATH(p->linkTo(p), RegexLiteral("parent != this"));
    EXPECT_DEATH(p->linkTo(g), RegexLiteral("!parent->hasParent(this)"));
    EXPECT_DEATH(p->linkTo(c), RegexLiteral("!parent->hasParent(this)"));
    // 0x200 lies outside the class bits, so setClassId refuses it.
    EXPECT_DEATH(p->setClassId(static_cast<Node::NodeClassId>(0x200)), RegexLiteral("(id & ~NODE_CLASS) == 0"));
    // A node destroyed while its parent still holds it.
    EXPECT_DEATH(
        {
            Node child;
            child.linkTo(p);
        },
        RegexLiteral("m_parent == nullptr"));
}

} // namespace
