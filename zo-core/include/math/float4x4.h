#ifndef MATH_FLOAT4X4_H
#define MATH_FLOAT4X4_H

#include <math/float3.h>
#include <math/float3x3.h>
#include <math/float4.h>

namespace math
{

// 4x4 float matrix, stored row by row. Vectors are columns: M*v.
class float4x4
{
public:
    enum { ROWS = 4, COLUMNS = 4 };

    // All elements zero.
    float4x4();

    // d on the diagonal, zero elsewhere.
    explicit float4x4(float d);

    // Rows (r row 0, t.x), (r row 1, t.y), (r row 2, t.z), (0, 0, 0, 1).
    float4x4(const float3x3& r, const float3& t);

    float& operator()(int row, int column) { return m_m[row][column]; }
    float operator()(int row, int column) const { return m_m[row][column]; }

    float4 getRow(int row) const;
    float4 getColumn(int column) const;
    void setRow(int row, const float4& v);
    void setColumn(int column, const float4& v);

    float4x4 transpose() const;

    // Matrix product this * other.
    float4x4 operator*(const float4x4& other) const;

    // M*v into *v1 (which must not be v).
    void transform(const float4& v, float4* v1) const;
    float4 transform(const float4& v) const;
    float4 operator*(const float4& v) const { return transform(v); }

    bool operator==(const float4x4& other) const;
    bool operator!=(const float4x4& other) const { return !(*this == other); }

    // Perspective projection with the given horizontal field of view
    // (radians), front and back clip distances and aspect ratio (height
    // scale). The projected w is the view-space z.
    void setPerspectiveProjection(float horizontalFov, float front, float back, float aspect);

    static float4x4 identity() { return float4x4(1.f); }

private:
    float m_m[4][4];
};

} // namespace math

#endif
