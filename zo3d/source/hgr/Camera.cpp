/*
 * Holds a camera node's perspective settings and derives its matrices from them: the view
 * transform is the inverse of the node's world transform, and the projection comes from the field
 * of view, near and far planes and aspect ratio. Setters assert their ranges against the current
 * values, so the order of calls matters.
 */
#include <hgr/Camera.h>

#include <lang/assert.h>

#include <cfloat>
#include <cmath>

namespace hgr
{

namespace
{

const float PI = 3.14159265358979323846f;

} // namespace

// Defaults: near plane 0.1, far plane 1000, a horizontal field of view of 90 degrees, and aspect
// 1.
Camera::Camera() : m_front(0.1f), m_back(1000.f), m_horizontalFov(PI * 0.5f), m_aspect(1.f)
{
}

Camera::Camera(const Camera& other) :
    Node(other),
    m_front(other.m_front),
    m_back(other.m_back),
    m_horizontalFov(other.m_horizontalFov),
    m_aspect(other.m_aspect)
{
}

Node* Camera::clone() const
{
    return new Camera(*this);
}

void Camera::setFront(float front)
{
    // The near plane must stay below the current far plane, so moving both beyond 1000 needs
    // setBack first.
    ZO_ASSERT(front > 0.f && front < m_back);
    m_front = front;
}

void Camera::setBack(float back)
{
    ZO_ASSERT(back > m_front);
    m_back = back;
}

void Camera::setHorizontalFov(float horizontalFov)
{
    ZO_ASSERT(horizontalFov > 0.f && horizontalFov < PI);
    m_horizontalFov = horizontalFov;
}

void Camera::setAspect(float aspect)
{
    ZO_ASSERT(aspect > 0.f);
    m_aspect = aspect;
}

math::float3x4 Camera::viewTransform() const
{
    // Inverse of the affine transform x' = R x + t: x = R^-1 x' - R^-1 t,
    // with R^-1 from the cofactors (the world transform may scale).
    const math::float3x4 world = worldTransform();
    const math::float3x3 r = world.rotation();
    math::float3x3 cof;
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // Cyclic indices give the signed cofactors directly; for a uniform scale of 2 each
            // diagonal cofactor is 4, det is 8, and the inverse diagonal is 4 / 8 = 0.5.
            cof(i, j) = r(i1, j1) * r(i2, j2) - r(i1, j2) * r(i2, j1);
        }
    }
    const float det = r(0, 0) * cof(0, 0) + r(0, 1) * cof(0, 1) + r(0, 2) * cof(0, 2);
    // A singular rotation part, such as a scale of 0, has no inverse and stops the program.
    ZO_ASSERT(std::fabs(det) > FLT_MIN);

    math::float3x3 inv;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            inv(i, j) = cof(j, i) / det;
    }
    return math::float3x4(inv, -(inv * world.translation()));
}

math::float4x4 Camera::projectionTransform() const
{
    math::float4x4 proj;
    proj.setPerspectiveProjection(m_horizontalFov, m_front, m_back, m_aspect);
    return proj;
}

} // namespace hgr
