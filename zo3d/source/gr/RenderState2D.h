#ifndef GR_RENDERSTATE2D_H
#define GR_RENDERSTATE2D_H

#include <gr/Rect.h>
#include <math/float2.h>

#include <cstdint>

namespace gr
{

/**
 * The two-dimensional drawing state that callers take by reference from the
 * context (Context::getRenderState2D) and change before drawing. Positions
 * are pixels of the rotated screen with the origin at the top left.
 *
 * A drawn element is placed by its local offset (u, v) from the pivot being
 * turned by rotation to (a*u + c*v, b*u + d*v), moved by translation, and
 * the final position multiplied by scale. When the bits of angle are all
 * zero the drawing assumes there is no rotation.
 *
 * A plain record copied by value. secondPivot, auxFactor, auxFlag,
 * auxValueA and auxValueB are carried and copied with the record but no
 * drawing reads them.
 */
struct RenderState2D
{
    /** Clip rectangle of the two-dimensional drawing; by default no clipping. */
    Rect clip = Rect(-32000, -32000, 32000, 32000);
    /** 2 x 2 matrix a, b, c, d applied about the pivot. */
    float rotation[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    /** Added to every drawn position. */
    math::float2 translation = math::float2(0.0f, 0.0f);
    /** Multiplies the final position, after translation and rotation. */
    math::float2 scale = math::float2(1.0f, 1.0f);
    /** Point of the drawn element about which rotation turns it. */
    math::float2 pivot = math::float2(0.0f, 0.0f);
    /** Written together with pivot by the user interface. */
    math::float2 secondPivot = math::float2(0.0f, 0.0f);
    /** Opacity multiplier of everything drawn. */
    float alphaFactor = 1.0f;
    float auxFactor = 1.0f;
    /** Angle in radians that rotation was made from; +0.0 means none. */
    float angle = 0.0f;
    bool auxFlag = true;
    int32_t auxValueA = 1;
    int32_t auxValueB = 5;
};

} // namespace gr

#endif
