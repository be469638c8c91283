#ifndef MATH_DOMAIN_H
#define MATH_DOMAIN_H

#include <math/float2.h>
#include <math/float3.h>

namespace math
{

// A named shape from which random values and points are drawn (particle
// emitters). The meaning of the nine parameters depends on the kind; see
// DOMAIN_NAMES and getParameterCount.
class Domain
{
public:
    enum DomainType
    {
        DOMAIN_NONE,         // no parameters
        DOMAIN_CONSTANT,     // value
        DOMAIN_RANGE,        // lower, upper
        DOMAIN_POINT,        // x, y, z
        DOMAIN_SPHERE,       // centre x, y, z, r1, r2
        DOMAIN_LINE,         // two end points
        DOMAIN_BOX,          // two opposite corners
        DOMAIN_CYLINDER,     // two axis end points, r1, r2
        DOMAIN_DISK,         // centre, normal, r1, r2
        DOMAIN_RECTANGLE,    // corner, two edge vectors
        DOMAIN_TRIANGLE,     // corner, two edge vectors
        DOMAIN_POINT_2D,     // x, y
        DOMAIN_CIRCLE_2D,    // centre x, y, r1, r2
        DOMAIN_LINE_2D,      // two end points
        DOMAIN_BOX_2D,       // two opposite corners
        DOMAIN_RECTANGLE_2D, // corner, two edge vectors
        DOMAIN_TRIANGLE_2D,  // corner, two edge vectors
        DOMAIN_COUNT
    };

    enum { MAX_PARAMETERS = 9 };

    // Kind NONE, all parameters zero.
    Domain();

    void setType(DomainType type);
    DomainType getType() const { return m_type; }

    // Sets parameter i of the current kind.
    void setParameter(int i, float value);
    float getParameter(int i) const;

    // A random point of the domain; one-dimensional kinds give (value, 0).
    float2 getRandomFloat2() const;
    // The x of getRandomFloat2().
    float getRandomFloat() const;

    static int getParameterCount(DomainType type);

    // The kind named exactly (case-sensitive) by name; DOMAIN_COUNT for any
    // other text.
    static DomainType toDomainType(const char* name);

private:
    DomainType m_type;
    float m_params[MAX_PARAMETERS];

    float3 param3(int first) const;
    float2 param2(int first) const;
};

// The names of the domain kinds, indexed by Domain::DomainType.
extern const char* const DOMAIN_NAMES[Domain::DOMAIN_COUNT];

} // namespace math

#endif
