/*
 * Holds a 3x3 float matrix as rows and columns and acts on column vectors, so M * v uses rows of
 * M. It provides a zero or diagonal constructor, axis-angle rotations, row and column access, a
 * transpose, products and exact comparison. generateOrthonormalBasisFromZ fills the columns with a
 * right-handed frame whose third column is a given unit axis; RandomUtil uses it for disk and
 * cylinder sampling.
 */
#include <math/float3x3.h>

#include <lang/assert.h>

#include <cfloat>
#include <cmath>

namespace math
{

float3x3::float3x3()
    : m_m{}
{
}

// Puts d on the diagonal and zeros everywhere else; d = 1 gives the identity.
float3x3::float3x3(float d)
    : m_m{}
{
    for (int i = 0; i < 3; ++i)
        m_m[i][i] = d;
}

// Builds the rotation from the unit quaternion (axis / |axis| * sin(angle / 2), cos(angle / 2)).
// For example, axis Z with angle pi/2 gives m01 = -1 and m10 = 1, which turns (1, 0, 0) into (0,
// 1, 0).
float3x3::float3x3(const float3& axis, float angle)
{
    ZO_ASSERT(axis.length() > FLT_MIN);

    const float s = sinf(angle * 0.5f);
    const float3 q = axis * (s / axis.length());
    const float x = q.x, y = q.y, z = q.z;
    const float w = cosf(angle * 0.5f);

    m_m[0][0] = 1.f - 2.f * (y * y + z * z);
    m_m[0][1] = 2.f * (x * y - w * z);
    m_m[0][2] = 2.f * (x * z + w * y);
    m_m[1][0] = 2.f * (x * y + w * z);
    m_m[1][1] = 1.f - 2.f * (x * x + z * z);
    m_m[1][2] = 2.f * (y * z - w * x);
    m_m[2][0] = 2.f * (x * z - w * y);
    m_m[2][1] = 2.f * (y * z + w * x);
    m_m[2][2] = 1.f - 2.f * (x * x + y * y);
}

float3 float3x3::getRow(int row) const
{
    return float3(m_m[row][0], m_m[row][1], m_m[row][2]);
}

float3 float3x3::getColumn(int column) const
{
    return float3(m_m[0][column], m_m[1][column], m_m[2][column]);
}

void float3x3::setRow(int row, const float3& v)
{
    m_m[row][0] = v.x;
    m_m[row][1] = v.y;
    m_m[row][2] = v.z;
}

void float3x3::setColumn(int column, const float3& v)
{
    m_m[0][column] = v.x;
    m_m[1][column] = v.y;
    m_m[2][column] = v.z;
}

float3x3 float3x3::transpose() const
{
    float3x3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.m_m[c][r] = m_m[r][c];
    return t;
}

// Standard row-by-column product, so (A * B) * v applies B first.
float3x3 float3x3::operator*(const float3x3& other) const
{
    float3x3 p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m_m[r][c] = m_m[r][0] * other.m_m[0][c] + m_m[r][1] * other.m_m[1][c] +
                          m_m[r][2] * other.m_m[2][c];
    return p;
}

float3 float3x3::operator*(const float3& v) const
{
    return float3(m_m[0][0] * v.x + m_m[0][1] * v.y + m_m[0][2] * v.z,
                  m_m[1][0] * v.x + m_m[1][1] * v.y + m_m[1][2] * v.z,
                  m_m[2][0] * v.x + m_m[2][1] * v.y + m_m[2][2] * v.z);
}

// Compares entries exactly, with no tolerance.
bool float3x3::operator==(const float3x3& other) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m_m[r][c] != other.m_m[r][c])
                return false;
    return true;
}

// Column 2 becomes axis, column 0 becomes the normalised cross(reference, axis), and column 1
// becomes cross(axis, x). Because x × (axis × x) = axis, the frame is right-handed.
void float3x3::generateOrthonormalBasisFromZ(const float3& axis, const float3& reference)
{
    ZO_ASSERT(fabsf(axis.length()-1.f) < 1e-3f);

    const float3 candidates[4] = {reference, float3(1.f, 0.f, 0.f), float3(0.f, 0.f, 1.f),
                                  float3(0.f, 1.f, 0.f)};
    // A unit axis is never parallel to all three coordinate axes, so one of
    // the candidates always qualifies.
    float3 c = cross(candidates[0], axis);
    // Falls back to X, then Z, then Y when the current candidate is almost parallel to the axis
    // and its cross product is too short to normalise.
    for (int i = 1; i < 4 && c.lengthSquared() < 1e-10f; ++i)
        c = cross(candidates[i], axis);

    const float3 x = normalize(c);
    // Needs no normalising: axis and x are both unit length and perpendicular, so their cross
    // product is unit length too.
    const float3 y = cross(axis, x);
    setColumn(0, x);
    setColumn(1, y);
    setColumn(2, axis);
}

void float3x3::generateOrthonormalBasisFromZ(const float3& axis)
{
    // Uses Y as the reference. For axis Z this gives x = cross(Y, Z) = (1, 0, 0) and y = (0, 1,
    // 0).
    generateOrthonormalBasisFromZ(axis, float3(0.f, 1.f, 0.f));
}

} // namespace math
