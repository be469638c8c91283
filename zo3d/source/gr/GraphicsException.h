#ifndef GR_GRAPHICSEXCEPTION_H
#define GR_GRAPHICSEXCEPTION_H

#include <lang/Exception.h>

namespace gr
{

/**
 * A recoverable failure of the graphics engine: a missing shader template,
 * a texture larger than the device allows, a texture format the device
 * cannot sample, cube textures. Thrown by value.
 */
class GraphicsException : public lang::Exception
{
public:
    GraphicsException() {}
    GraphicsException(const lang::Format& message) : lang::Exception(message) {}
};

} // namespace gr

#endif
