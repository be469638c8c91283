#ifndef GR_OGLES_EGL_SHADERTEMPLATES_H
#define GR_OGLES_EGL_SHADERTEMPLATES_H

#include <gr/Shader.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{

/**
 * The named shader templates of a context, in registration order, held by
 * reference. Shader instances are clones of them.
 */
class EGL_ShaderTemplates
{
public:
    /** Appends a template; the list holds it. */
    void add(Shader* shader);

    int size() const { return m_templates.size(); }
    Shader* get(int index) const { return m_templates[index]; }

    /** The first template, in registration order, whose name() equals name; null when there is none. */
    Shader* find(const lang::String& name) const;

    /**
     * A clone of the template named by the base name of the path name (its
     * folder and suffix dropped, so "shaders/sprite-alpha.fx" names
     * "sprite-alpha"). Throws gr::GraphicsException
     * "Shader template {0} not found", {0} being name as given, when no
     * template has that name, also when name is too long to be a path.
     */
    Shader* createShader(const lang::String& name) const;

    /** Releases every template. */
    void clear();

private:
    lang::Array<lang::Ptr<Shader>> m_templates;
};

} // namespace gr

#endif
