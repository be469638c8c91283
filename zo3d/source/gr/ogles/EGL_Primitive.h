#ifndef GR_OGLES_EGL_PRIMITIVE_H
#define GR_OGLES_EGL_PRIMITIVE_H

#include <GLES/gl.h>
#include <gr/Context.h>
#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <lang/Ptr.h>

namespace gr
{

class EGL_PrimitiveContext;

/**
 * The OpenGL ES 1.1 primitive: a system-memory primitive (DIPrimitive)
 * drawn with the fixed-function client-array calls.
 *
 * With usage Context::USAGE_DYNAMIC (every primitive the game draws) the
 * arrays are passed to OpenGL straight from system memory. Any other usage
 * gives the primitive an OpenGL buffer object for its indices and one for
 * each present data type; unlocking after a lock with write access uploads
 * the whole system-memory copy into them, and render() draws from them.
 *
 * Elements are aligned to 4 bytes. render() needs a shader; it sorts the
 * triangles of an indexed triangle list when the shader asks for it, sets
 * one client array per data type that OpenGL ES draws (positions, normals,
 * diffuse colours, texture coordinates 0 to 3), loads the texture matrix of
 * each texture-coordinate layer from the scale and bias, draws the vertex
 * or index range and switches the arrays off again. It does not run the
 * shader's passes: the caller brackets render() with them.
 *
 * Every OpenGL call is followed by an assertion that no OpenGL error is
 * pending; state changes go through the state cache (EGL_State). Main
 * thread only, with the OpenGL ES context current, also when the primitive
 * is destroyed.
 */
class EGL_Primitive : public DIPrimitive
{
public:
    enum
    {
        INVALID_BUFFER = 0
    };

    /** Copies the format, sets its per-element alignment to 4 and allocates through setFormat. */
    EGL_Primitive(EGL_PrimitiveContext* context, PrimType type, const VertexFormat& vf, int vertices, int indices,
                  Context::UsageFlags usage);
    ~EGL_Primitive() override;

    /** Records the lock type. */
    void lock(LockType type) override;
    /** Uploads the data to the buffer objects after a lock with write access (not when dynamic). */
    void unlock() override;

    /** Holds the shader by reference. */
    void setShader(Shader* shader) override;
    void render() override;

    void getVertexDataPtr(VertexFormat::DataType dt, uint8_t** data, int* pitch) override;
    void getIndexDataPtr(uint16_t** data, int* indexSize) override;

    PrimType type() const override { return m_type; }
    Shader* shader() const override { return m_shader; }

    Context::UsageFlags usage() const { return m_usage; }
    /** The lock type since the last lock(), LOCK_NONE after unlock(). */
    LockType lockType() const { return m_lockType; }
    /** The index buffer object, INVALID_BUFFER when there is none. */
    GLuint indexBuffer() const { return m_ibuffer; }
    /** The vertex buffer object of a data type, 0 when there is none. */
    GLuint vertexBuffer(VertexFormat::DataType dt) const;

    /**
     * The OpenGL ES component type of a data type's elements, by component
     * width (element size / component count): 4 bytes GL_FLOAT, 2 bytes
     * GL_SHORT, 1 byte GL_UNSIGNED_BYTE for DT_DIFFUSE and GL_BYTE otherwise.
     * Other widths (DF_V4_5551) cannot be drawn and assert.
     */
    static GLenum getEGLDataType(VertexFormat::DataType dt, VertexFormat::DataFormat df);

    /** The OpenGL ES mode of a topology; an unknown topology asserts. */
    static GLenum getEGLPrimitiveMode(PrimType type);

    /**
     * Triangles that count vertices (or indices) of the type draw: a third
     * of them for a list, all but two for a strip or a fan, none for points
     * and lines.
     */
    static int triangleCount(PrimType type, int count);

protected:
    void allocate(const VertexFormat& vf, int vertices, int indices) override;
    void deallocate() override;

private:
    enum
    {
        VERTEX_BUFFERS = 16
    };

    /** Not counted. */
    EGL_PrimitiveContext* m_context;
    lang::Ptr<Shader> m_shader;
    GLuint m_ibuffer;
    GLuint m_vbuffers[VERTEX_BUFFERS];
    PrimType m_type;
    LockType m_lockType;
    Context::UsageFlags m_usage;

    bool dynamic() const { return m_usage == Context::USAGE_DYNAMIC; }
    void sort(Shader::SortType sortType);
};

/**
 * Points the client array of a data type at its data: DT_POSITION
 * glVertexPointer, DT_NORMAL glNormalPointer, DT_DIFFUSE glColorPointer,
 * DT_TEX0 to DT_TEX3 glTexCoordPointer (of the client-active texture unit);
 * other data types call nothing.
 */
void myglVertexAttribPointer(VertexFormat::DataType dt, int components, GLenum type, int pitch, const void* pointer);

} // namespace gr

#endif
