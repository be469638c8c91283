#ifndef MATH_FLOAT3X3_H
#define MATH_FLOAT3X3_H

#include <math/float3.h>

namespace math
{

// 3x3 float matrix, stored row by row. Vectors are columns: M*v.
class float3x3
{
public:
    enum { ROWS = 3, COLUMNS = 3 };

    // All elements zero.
    float3x3();

    // d on the diagonal, zero elsewhere.
    explicit float3x3(float d);

    // Rotation by angle radians about axis (counter-clockwise when the axis
    // points at the viewer), built from the unit quaternion of the rotation.
    float3x3(const float3& axis, float angle);

    float& operator()(int row, int column) { return m_m[row][column]; }
    float operator()(int row, int column) const { return m_m[row][column]; }

    float3 getRow(int row) const;
    float3 getColumn(int column) const;
    void setRow(int row, const float3& v);
    void setColumn(int column, const float3& v);

    float3x3 transpose() const;

    // Matrix product this * other.
    float3x3 operator*(const float3x3& other) const;
    // M*v.
    float3 operator*(const float3& v) const;

    bool operator==(const float3x3& other) const;
    bool operator!=(const float3x3& other) const { return !(*this == other); }

    // Makes an orthonormal basis whose third column is the unit vector axis.
    // The first of reference, (1,0,0), (0,0,1), (0,1,0) that is not
    // (nearly) parallel to the axis gives X = normalize(ref x axis) as the
    // first column; the second column is Y = axis x X.
    void generateOrthonormalBasisFromZ(const float3& axis, const float3& reference);
    // As above with the reference vector (0,1,0).
    void generateOrthonormalBasisFromZ(const float3& axis);

    static float3x3 identity() { return float3x3(1.f); }

private:
    float m_m[3][3];
};

} // namespace math

#endif
