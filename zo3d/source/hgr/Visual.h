#ifndef HGR_VISUAL_H
#define HGR_VISUAL_H

#include <hgr/Node.h>
#include <lang/Array.h>
#include <math/float3.h>

namespace gr
{
class Context;
class Shader;
} // namespace gr

namespace hgr
{

class Camera;

/**
 * A node that can be drawn. A visual is of class NODE_VISUAL (subclasses such
 * as the particle system set their own class) and carries a bound: an
 * axis-aligned box and a sphere radius, all but unbounded (corners at
 * -1e10 and 1e10, radius 1e10) until computeBound narrows them.
 *
 * Subclasses draw themselves (render), name the shaders they draw with
 * (getShaders), compute their bound (computeBound) and, when they can be
 * copied, override clone: a visual that does not cannot be cloned.
 */
class Visual : public Node
{
public:
    /** An enabled visual of class NODE_VISUAL with the unbounded bound. */
    Visual();

    /** Copies the node (see Node's copy constructor) and the bound. */
    Visual(const Visual& other);

    /** Asserts: a visual whose class does not override clone cannot be cloned. */
    Node* clone() const override;

    /** Draws the visual's parts that use shaders of the given priority, seen through camera. */
    virtual void render(gr::Context* context, Camera* camera, int priority) = 0;

    /** Appends every shader the visual draws with. */
    virtual void getShaders(lang::Array<gr::Shader*>& shaders) = 0;

    /** Updates the bound from the visual's contents. */
    virtual void computeBound() = 0;

    const math::float3& boundBoxMin() const { return m_boundBoxMin; }
    const math::float3& boundBoxMax() const { return m_boundBoxMax; }
    float boundSphereRadius() const { return m_boundSphereRadius; }

protected:
    /** For computeBound: the box corners and the sphere radius. */
    void setBound(const math::float3& boxMin, const math::float3& boxMax, float sphereRadius);

private:
    math::float3 m_boundBoxMin;
    math::float3 m_boundBoxMax;
    float m_boundSphereRadius;
};

} // namespace hgr

#endif
