#ifndef HGR_CAMERA_H
#define HGR_CAMERA_H

#include <hgr/Node.h>
#include <math/float3x4.h>
#include <math/float4x4.h>

namespace hgr
{

/**
 * A perspective camera placed in the scene tree like any other node (of
 * class NODE_PLAIN).
 *
 * The camera looks along its own +z axis with +y up; its world transform
 * (Node::worldTransform) places it in the world, and the view transform is
 * that transform's inverse, taking world points into the camera's space,
 * where z is the depth in front of the camera. The projection is the
 * perspective one of math::float4x4::setPerspectiveProjection, whose w is the
 * view-space depth.
 *
 * Defaults: front plane 0.1, back plane 1000, horizontal field of view a
 * quarter turn (pi/2 radians), aspect 1.
 */
class Camera : public Node
{
public:
    Camera();
    Camera(const Camera& other);

    /** A new camera made by the copy constructor (with clones of the children). */
    Node* clone() const override;

    /** Distance of the front (near) clipping plane. */
    float front() const { return m_front; }
    /** Distance of the back (far) clipping plane. */
    float back() const { return m_back; }
    /** Horizontal field of view in radians. */
    float horizontalFov() const { return m_horizontalFov; }
    /** Height scale of the projection (its y scale over its x scale). */
    float aspect() const { return m_aspect; }

    /** Asserts 0 < front < back. */
    void setFront(float front);
    /** Asserts back > front. */
    void setBack(float back);
    /** Asserts 0 < horizontalFov < pi. */
    void setHorizontalFov(float horizontalFov);
    /** Asserts aspect > 0. */
    void setAspect(float aspect);

    /**
     * World space to camera space: the inverse of the world transform.
     * Asserts that the world transform can be inverted.
     */
    math::float3x4 viewTransform() const;

    /** Camera space to clip space, from the field of view, the planes and the aspect. */
    math::float4x4 projectionTransform() const;

private:
    float m_front;
    float m_back;
    float m_horizontalFov;
    float m_aspect;
};

} // namespace hgr

#endif
