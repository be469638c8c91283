/*
 * Defines the base drawable node: a near-unbounded default bound, a copy that carries the bound
 * along with the node, a clone that asserts, and the bound setter that subclasses call from
 * computeBound.
 */
#include <hgr/Visual.h>

#include <lang/assert.h>

namespace hgr
{

Visual::Visual() :
    m_boundBoxMin(-1e10f, -1e10f, -1e10f),
    m_boundBoxMax(1e10f, 1e10f, 1e10f),
    m_boundSphereRadius(1e10f)
{
    setClassId(NODE_VISUAL);
    setEnabled(true);
}

Visual::Visual(const Visual& other) :
    Node(other),
    m_boundBoxMin(other.m_boundBoxMin),
    m_boundBoxMax(other.m_boundBoxMax),
    m_boundSphereRadius(other.m_boundSphereRadius)
{
}

Node* Visual::clone() const
{
    ZO_ASSERT(!"a plain visual cannot be cloned");
    // Returned after the assertion, so a caller gets null whenever the assertion does not stop the
    // program.
    return nullptr;
}

void Visual::setBound(const math::float3& boxMin, const math::float3& boxMax, float sphereRadius)
{
    m_boundBoxMin = boxMin;
    m_boundBoxMax = boxMax;
    m_boundSphereRadius = sphereRadius;
}

} // namespace hgr
