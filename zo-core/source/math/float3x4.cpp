/*
 * Stores an affine transform as a 3x4 float matrix: a 3x3 rotation part in columns 0 to 2 and a
 * translation in column 3. The fourth row (0, 0, 0, 1) is implied and never stored. rotate applies
 * only the 3x3 part, while transform also adds the translation; products compose two transforms so
 * that the right operand is applied first.
 */
#include <math/float3x4.h>

#include <lang/assert.h>

namespace math
{

float3x4::float3x4()
    : m_m{}
{
}

// Sets the diagonal of the 3x3 part to d and leaves the translation at zero.
float3x4::float3x4(float d)
    : m_m{}
{
    for (int i = 0; i < 3; ++i)
        m_m[i][i] = d;
}

// Needs no zero fill, because setRotation and setTranslation together write all twelve entries.
float3x4::float3x4(const float3x3& r, const float3& t)
{
    setRotation(r);
    setTranslation(t);
}

float3x3 float3x4::rotation() const
{
    float3x3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r(i, j) = m_m[i][j];
    return r;
}

void float3x4::setRotation(const float3x3& r)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_m[i][j] = r(i, j);
}

float3 float3x4::translation() const
{
    return float3(m_m[0][3], m_m[1][3], m_m[2][3]);
}

void float3x4::setTranslation(const float3& t)
{
    m_m[0][3] = t.x;
    m_m[1][3] = t.y;
    m_m[2][3] = t.z;
}

// v1 must not be v, because v1->x is written before v.x is read again for y and z.
void float3x4::rotate(const float3& v, float3* v1) const
{
    ZO_ASSERT(&v != v1);
    v1->x = m_m[0][0] * v.x + m_m[0][1] * v.y + m_m[0][2] * v.z;
    v1->y = m_m[1][0] * v.x + m_m[1][1] * v.y + m_m[1][2] * v.z;
    v1->z = m_m[2][0] * v.x + m_m[2][1] * v.y + m_m[2][2] * v.z;
}

void float3x4::transform(const float3& v, float3* v1) const
{
    ZO_ASSERT(&v != v1);
    v1->x = m_m[0][0] * v.x + m_m[0][1] * v.y + m_m[0][2] * v.z + m_m[0][3];
    v1->y = m_m[1][0] * v.x + m_m[1][1] * v.y + m_m[1][2] * v.z + m_m[1][3];
    v1->z = m_m[2][0] * v.x + m_m[2][1] * v.y + m_m[2][2] * v.z + m_m[2][3];
}

float3 float3x4::rotate(const float3& v) const
{
    float3 out;
    rotate(v, &out);
    return out;
}

float3 float3x4::transform(const float3& v) const
{
    float3 out;
    transform(v, &out);
    return out;
}

// The implied fourth row of other adds m_m[r][3] * 1 to column 3 and nothing to columns 0 to 2.
// Composing two pure translations t1 and t2 therefore gives column 3 = t1 + t2.
float3x4 float3x4::operator*(const float3x4& other) const
{
    // The missing fourth row of both operands is (0, 0, 0, 1).
    float3x4 p;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
            p.m_m[r][c] = m_m[r][0] * other.m_m[0][c] + m_m[r][1] * other.m_m[1][c] +
                          m_m[r][2] * other.m_m[2][c];
        // Adds this transform's translation after the loop has applied its rotation part to
        // other's translation.
        p.m_m[r][3] += m_m[r][3];
    }
    return p;
}

bool float3x4::operator==(const float3x4& other) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (m_m[r][c] != other.m_m[r][c])
                return false;
    return true;
}

} // namespace math
