/*
 * Checks hgr::Visual and hgr::Camera through two small visual subclasses and a node hierarchy. The
 * visual tests cover the starting flags and bound, a copy that carries a computed bound and a
 * name, and how cloning a parent handles a child with its own clone and a child without one. The
 * camera tests check that the view transform undoes the world transform under a scaled, moved
 * parent, and that plane and field-of-view settings survive a clone. They also check where the
 * front and back planes project, and which asserts fire on bad planes or a singular transform.
 */
#include <support/RegexLiteral.h>
#include <hgr/Camera.h>
#include <hgr/Visual.h>

#include <lang/Array.h>
#include <lang/Ptr.h>
#include <math/float3x3.h>
#include <math/float3x4.h>
#include <math/float4.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using test::RegexLiteral;
using lang::Ptr;

/** A visual that can be copied but keeps the base's clone. */
class BoxVisual : public hgr::Visual
{
public:
    void render(gr::Context*, hgr::Camera*, int) override {}
    void getShaders(lang::Array<gr::Shader*>&) override {}
    // A fixed, finite bound that differs from the default ±1e10 one, so the copy test can see that
    // the bound was carried over.
    void computeBound() override { setBound(math::float3(-1.f, -2.f, -3.f), math::float3(1.f, 2.f, 3.f), 4.f); }
};

/** A visual whose class can be cloned. */
class CloneableVisual : public BoxVisual
{
public:
    // Copy-constructs its own class, so a parent's clone can rebuild this child as a visual.
    hgr::Node* clone() const override { return new CloneableVisual(*this); }
};

TEST(Visual, StartsEnabledAndUnboundedAndCopiesItsBound)
{
    Ptr<BoxVisual> v = new BoxVisual;
    EXPECT_EQ(0x81, v->flags());
    EXPECT_EQ(hgr::Node::NODE_VISUAL, v->classId());
    // Before computeBound the box spans ±1e10 on each axis and the sphere radius is 1e10.
    EXPECT_TRUE(v->boundBoxMin() == math::float3(-1e10f, -1e10f, -1e10f));
    EXPECT_TRUE(v->boundBoxMax() == math::float3(1e10f, 1e10f, 1e10f));
    EXPECT_EQ(1e10f, v->boundSphereRadius());

    v->computeBound();
    v->setName("box");
    // The copy constructor must carry the computed bound, the flags and the name.
    Ptr<BoxVisual> copy = new BoxVisual(*v);
    EXPECT_TRUE(copy->boundBoxMin() == math::float3(-1.f, -2.f, -3.f));
    EXPECT_TRUE(copy->boundBoxMax() == math::float3(1.f, 2.f, 3.f));
    EXPECT_EQ(4.f, copy->boundSphereRadius());
    EXPECT_EQ(0x81, copy->flags());
    EXPECT_STREQ("box", copy->name().c_str());
}

TEST(Visual, CloneOfAVisualWithoutItsOwnCloneAsserts)
{
    Ptr<hgr::Node> parent = new hgr::Node;
    (new CloneableVisual)->linkTo(parent);
    // The cloned parent has a visual first child, which shows that the child was cloned along with
    // it.
    Ptr<hgr::Node> copy = parent->clone();
    ASSERT_NE(nullptr, copy->firstChild());
    EXPECT_EQ(hgr::Node::NODE_VISUAL, copy->firstChild()->classId());

    (new BoxVisual)->linkTo(parent);
    // Once a BoxVisual child is added, cloning the parent reaches the base clone of Visual, which
    // asserts; EXPECT_DEATH runs this in a child process.
    EXPECT_DEATH(parent->clone(), "a plain visual cannot be cloned");
}

// Compares each component with a 1e-4 tolerance, because a rotation by a float quarter turn leaves
// small rounding errors.
void expectNearVector(const math::float3& expected, const math::float3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

TEST(Camera, ViewTransformInvertsTheWorldTransform)
{
    Ptr<hgr::Node> rig = new hgr::Node;
    Ptr<hgr::Camera> cam = new hgr::Camera;
    cam->linkTo(rig);
    // The rig scales by 2 and sits at (5, 0, 0); the camera sits 1 up in the
    // rig, turned a quarter turn about y so that its +z runs along +x.
    rig->setTransform(math::float3x4(math::float3x3(2.f), math::float3(5.f, 0.f, 0.f)));
    cam->setTransform(math::float3x4(math::float3x3(math::float3(0.f, 1.f, 0.f), 1.5707964f),
                                     math::float3(0.f, 1.f, 0.f)));

    const math::float3x4 world = cam->worldTransform();
    const math::float3x4 view = cam->viewTransform();
    const math::float3 points[] = {math::float3(0.f, 0.f, 0.f), math::float3(1.f, -2.f, 3.f),
                                   math::float3(-7.f, 0.5f, 2.f)};
    for (const math::float3& p : points)
    {
        // Applying world then view, and view then world, must both return the point, so view is
        // the inverse from either side.
        expectNearVector(p, view.transform(world.transform(p)));
        expectNearVector(p, world.transform(view.transform(p)));
    }
    // The camera is at (5, 2, 0) looking along world +x: a point 3 ahead has depth 3 / 2 (the rig's scale).
    expectNearVector(math::float3(0.f, 0.f, 0.f), view.transform(math::float3(5.f, 2.f, 0.f)));
    expectNearVector(math::float3(0.f, 0.f, 1.5f), view.transform(math::float3(8.f, 2.f, 0.f)));
}

TEST(Camera, PlanesProjectionAndClone)
{
    Ptr<hgr::Camera> cam = new hgr::Camera;
    EXPECT_FLOAT_EQ(0.1f, cam->front());
    EXPECT_FLOAT_EQ(1000.f, cam->back());
    EXPECT_EQ(0x01, cam->flags());

    // Each setter checks the other plane: back must exceed the current front, and front must lie
    // above 0 and below back, as the death checks below show.
    cam->setBack(50.f);
    cam->setFront(2.f);
    cam->setAspect(1.5f);
    cam->setHorizontalFov(1.f);
    Ptr<hgr::Node> copy = cam->clone();
    const hgr::Camera* c = static_cast<const hgr::Camera*>(copy.ptr());
    EXPECT_EQ(2.f, c->front());
    EXPECT_EQ(50.f, c->back());
    EXPECT_EQ(1.5f, c->aspect());
    EXPECT_EQ(1.f, c->horizontalFov());

    // The projected w is the depth; the front plane projects to z = 0, the back one to z = w.
    const math::float4x4 proj = c->projectionTransform();
    // One point on the front plane at depth 2 and one on the back plane at depth 50, both given
    // with w = 1.
    const math::float4 nearPoint = proj.transform(math::float4(0.f, 0.f, 2.f, 1.f));
    const math::float4 farPoint = proj.transform(math::float4(0.f, 0.f, 50.f, 1.f));
    EXPECT_FLOAT_EQ(2.f, nearPoint.w);
    EXPECT_NEAR(0.f, nearPoint.z, 1e-5f);
    EXPECT_FLOAT_EQ(50.f, farPoint.z);

    // These run on the original camera, which still has front 2 and back 50: a zero front and a
    // back of 1 (below the front) each trip their assert.
    EXPECT_DEATH(cam->setFront(0.f), RegexLiteral("front > 0.f && front < m_back"));
    EXPECT_DEATH(cam->setBack(1.f), RegexLiteral("back > m_front"));
    // A zero 3x3 part makes the world transform singular, so inverting it for the view trips the
    // determinant assert.
    cam->setTransform(math::float3x4(math::float3x3(0.f), math::float3(1.f, 0.f, 0.f)));
    EXPECT_DEATH(cam->viewTransform(), RegexLiteral("std::fabs(det) > FLT_MIN"));
}

} // namespace
