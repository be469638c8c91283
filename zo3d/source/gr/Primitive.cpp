/*
 * Base Primitive defaults: perspective correction and wireframe colour are ignored, while setting
 * opacity asserts.
 */
#include <gr/Primitive.h>

#include <lang/assert.h>

namespace gr
{

Primitive::~Primitive() = default;

void Primitive::setPerspectiveCorrection(int)
{
}

void Primitive::setOpacity(int)
{
    ZO_ASSERT(false && "Primitive::setOpacity not supported");
}

void Primitive::setWireframeColor(int)
{
}

} // namespace gr
