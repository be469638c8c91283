#ifndef MATH_FLOAT3X4_H
#define MATH_FLOAT3X4_H

#include <math/float3.h>
#include <math/float3x3.h>

namespace math
{

// 3x4 float matrix, stored row by row: a 3x3 rotation part and a
// translation in the fourth column. Vectors are columns.
class float3x4
{
public:
    enum { ROWS = 3, COLUMNS = 4 };

    // All elements zero.
    float3x4();

    // d on the diagonal of the rotation part, zero elsewhere.
    explicit float3x4(float d);

    // Rotation part r, translation t.
    float3x4(const float3x3& r, const float3& t);

    float& operator()(int row, int column) { return m_m[row][column]; }
    float operator()(int row, int column) const { return m_m[row][column]; }

    float3x3 rotation() const;
    void setRotation(const float3x3& r);
    float3 translation() const;
    void setTranslation(const float3& t);

    // Rotation part times v, into *v1 (which must not be v).
    void rotate(const float3& v, float3* v1) const;
    // Rotation part times v plus the translation, into *v1 (which must not be v).
    void transform(const float3& v, float3* v1) const;

    float3 rotate(const float3& v) const;
    float3 transform(const float3& v) const;

    // The affine product: applying the result equals applying other, then this.
    float3x4 operator*(const float3x4& other) const;

    bool operator==(const float3x4& other) const;
    bool operator!=(const float3x4& other) const { return !(*this == other); }

    static float3x4 identity() { return float3x4(1.f); }

private:
    float m_m[3][4];
};

} // namespace math

#endif
