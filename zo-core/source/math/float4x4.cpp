/*
 * Holds a 4x4 float matrix for homogeneous column vectors. It builds one from a zero or diagonal
 * value, or from a rotation and a translation. It gives row and column access, a transpose,
 * products, vector transforms, exact comparison and a perspective projection.
 */
#include <math/float4x4.h>

#include <lang/assert.h>

#include <cfloat>
#include <cmath>

namespace math
{

float4x4::float4x4()
    : m_m{}
{
}

float4x4::float4x4(float d)
    : m_m{}
{
    for (int i = 0; i < 4; ++i)
        m_m[i][i] = d;
}

// Copies the rotation into the top-left block and the translation into column 3. It then sets m33
// = 1, leaving the bottom row as (0, 0, 0, 1).
float4x4::float4x4(const float3x3& r, const float3& t)
    : m_m{}
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_m[i][j] = r(i, j);
    m_m[0][3] = t.x;
    m_m[1][3] = t.y;
    m_m[2][3] = t.z;
    m_m[3][3] = 1.f;
}

float4 float4x4::getRow(int row) const
{
    return float4(m_m[row][0], m_m[row][1], m_m[row][2], m_m[row][3]);
}

float4 float4x4::getColumn(int column) const
{
    return float4(m_m[0][column], m_m[1][column], m_m[2][column], m_m[3][column]);
}

void float4x4::setRow(int row, const float4& v)
{
    for (int c = 0; c < 4; ++c)
        m_m[row][c] = v[c];
}

void float4x4::setColumn(int column, const float4& v)
{
    for (int r = 0; r < 4; ++r)
        m_m[r][column] = v[r];
}

float4x4 float4x4::transpose() const
{
    float4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m_m[c][r] = m_m[r][c];
    return t;
}

float4x4 float4x4::operator*(const float4x4& other) const
{
    float4x4 p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.m_m[r][c] = m_m[r][0] * other.m_m[0][c] + m_m[r][1] * other.m_m[1][c] +
                          m_m[r][2] * other.m_m[2][c] + m_m[r][3] * other.m_m[3][c];
    return p;
}

void float4x4::transform(const float4& v, float4* v1) const
{
    // v1 must not be v: each output component is written while later rows still read all of v.
    ZO_ASSERT(&v != v1);
    for (int r = 0; r < 4; ++r)
        (*v1)[r] = m_m[r][0] * v.x + m_m[r][1] * v.y + m_m[r][2] * v.z + m_m[r][3] * v.w;
}

float4 float4x4::transform(const float4& v) const
{
    float4 out;
    transform(v, &out);
    return out;
}

bool float4x4::operator==(const float4x4& other) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m_m[r][c] != other.m_m[r][c])
                return false;
    return true;
}

// Maps view depth z = front to 0 and z = back to 1 after dividing by w, which equals z. With front
// 1 and back 11, m22 = 1.1 and m23 = -1.1, so z = 11 gives 11 / 11 = 1. A 90 degree horizontal fov
// gives m00 = 1.
void float4x4::setPerspectiveProjection(float horizontalFov, float front, float back, float aspect)
{
    ZO_ASSERT((back-front) > FLT_MIN);

    const float m00 = fabsf(1.f / tanf(horizontalFov * 0.5f));
    const float m22 = back / (back - front);

    *this = float4x4();
    m_m[0][0] = m00;
    // aspect scales the vertical axis against the horizontal one, so it must be width over height
    // for square pixels.
    m_m[1][1] = m00 * aspect;
    m_m[2][2] = m22;
    m_m[2][3] = -front * m22;
    // Copies the view depth into w, which makes the divide by w perform the perspective.
    m_m[3][2] = 1.f;
}

} // namespace math
