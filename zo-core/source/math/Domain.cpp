/*
 * Describes a random-sampling region as a type plus up to MAX_PARAMETERS floats, and draws random
 * 2D values from it. The caller sets the type first, because setParameter checks the index against
 * that type's parameter count. It then fills the parameters that getRandomFloat2 reads for the
 * type as packed float2 or float3 groups. Names convert to types by their index in DOMAIN_NAMES.
 */
#include <math/Domain.h>

#include <math/RandomUtil.h>

#include <lang/assert.h>

#include <cstring>

namespace math
{

const char* const DOMAIN_NAMES[Domain::DOMAIN_COUNT] = {
    "NONE",     "CONSTANT",  "RANGE",    "POINT",     "SPHERE",    "LINE",
    "BOX",      "CYLINDER",  "DISK",     "RECTANGLE", "TRIANGLE",  "POINT_2D",
    "CIRCLE_2D", "LINE_2D",  "BOX_2D",   "RECTANGLE_2D", "TRIANGLE_2D",
};

namespace
{
// Parameter counts, indexed by DomainType in the same order as DOMAIN_NAMES.
const int PARAMETER_COUNTS[Domain::DOMAIN_COUNT] = {0, 1, 2, 3, 5, 6, 6, 8, 8, 9, 9, 2, 4, 4, 4, 6, 6};
}

Domain::Domain()
    : m_type(DOMAIN_NONE)
    , m_params{}
{
}

void Domain::setType(DomainType type)
{
    ZO_ASSERT(type < DOMAIN_COUNT);
    m_type = type;
}

void Domain::setParameter(int i, float value)
{
    // Only the slots of the current type can be set, so changing the type afterwards can leave
    // older values in higher slots.
    ZO_ASSERT(i >= 0 && i < getParameterCount(m_type));
    m_params[i] = value;
}

float Domain::getParameter(int i) const
{
    // Reads against MAX_PARAMETERS rather than the type's count, so slots the current type does
    // not use can still be read.
    ZO_ASSERT(i >= 0 && i < MAX_PARAMETERS);
    return m_params[i];
}

int Domain::getParameterCount(DomainType type)
{
    ZO_ASSERT(type < DOMAIN_COUNT);
    return PARAMETER_COUNTS[type];
}

// Matches names exactly and case-sensitively. A null or unknown name yields DOMAIN_COUNT, which
// callers must test for before calling setType.
Domain::DomainType Domain::toDomainType(const char* name)
{
    if (name != nullptr)
    {
        for (int i = 0; i < DOMAIN_COUNT; ++i)
        {
            if (std::strcmp(name, DOMAIN_NAMES[i]) == 0)
                return static_cast<DomainType>(i);
        }
    }
    return DOMAIN_COUNT;
}

float3 Domain::param3(int first) const
{
    return float3(m_params[first], m_params[first + 1], m_params[first + 2]);
}

float2 Domain::param2(int first) const
{
    return float2(m_params[first], m_params[first + 1]);
}

// 3D domains are sampled in 3D and then keep only x and y. CONSTANT and RANGE return their scalar
// in x, with y set to 0.
float2 Domain::getRandomFloat2() const
{
    ZO_ASSERT(m_type != DOMAIN_NONE);
    ZO_ASSERT(m_type < DOMAIN_COUNT);

    switch (m_type)
    {
    case DOMAIN_CONSTANT:
        return float2(m_params[0], 0.f);
    case DOMAIN_RANGE:
        return float2(RandomUtil::getRandom(m_params[0], m_params[1]), 0.f);
    case DOMAIN_POINT:
    case DOMAIN_POINT_2D:
        return param2(0);
    case DOMAIN_SPHERE:
        // The sphere sample is centred on params 0 to 2; params 3 and 4 are the two radii.
        return (param3(0) + RandomUtil::getPointInSphere(m_params[3], m_params[4])).xy();
    case DOMAIN_LINE:
        return RandomUtil::getPointOnLine(param3(0), param3(3)).xy();
    case DOMAIN_BOX:
        return RandomUtil::getPointInBox(param3(0), param3(3)).xy();
    case DOMAIN_CYLINDER:
        return RandomUtil::getPointInCylinder(param3(0), param3(3), m_params[6], m_params[7]).xy();
    case DOMAIN_DISK:
        return RandomUtil::getPointOnDisk(param3(0), param3(3), m_params[6], m_params[7]).xy();
    case DOMAIN_RECTANGLE:
        return RandomUtil::getPointOnRectangle(param3(0), param3(3), param3(6)).xy();
    case DOMAIN_TRIANGLE:
        return RandomUtil::getPointOnTriangle(param3(0), param3(3), param3(6)).xy();
    case DOMAIN_CIRCLE_2D:
        return RandomUtil::getPointOnDisk(param2(0), m_params[2], m_params[3]);
    case DOMAIN_LINE_2D:
        return RandomUtil::getPointOnLine(param2(0), param2(2));
    case DOMAIN_BOX_2D:
        return RandomUtil::getPointInBox(param2(0), param2(2));
    case DOMAIN_RECTANGLE_2D:
        return RandomUtil::getPointOnRectangle(param2(0), param2(2), param2(4));
    case DOMAIN_TRIANGLE_2D:
        return RandomUtil::getPointOnTriangle(param2(0), param2(2), param2(4));
    case DOMAIN_NONE:
    case DOMAIN_COUNT:
        break;
    }
    // Reached for NONE or COUNT when assertions are compiled out.
    return float2(0.f, 0.f);
}

float Domain::getRandomFloat() const
{
    return getRandomFloat2().x;
}

} // namespace math
