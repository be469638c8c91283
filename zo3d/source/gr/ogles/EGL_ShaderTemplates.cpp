/*
 * Keeps a context's shader templates in registration order and hands out clones of them by name.
 */
#include <gr/ogles/EGL_ShaderTemplates.h>

#include <gr/GraphicsException.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/assert.h>

namespace gr
{

void EGL_ShaderTemplates::add(Shader* shader)
{
    ZO_ASSERT(shader);
    m_templates.add(lang::Ptr<Shader>(shader));
}

Shader* EGL_ShaderTemplates::find(const lang::String& name) const
{
    // The search is linear, and the first match wins, so a later template with the same name is
    // never found.
    for (const lang::Ptr<Shader>& shader : m_templates)
    {
        if (shader->name() == name)
            return shader;
    }
    return nullptr;
}

Shader* EGL_ShaderTemplates::createShader(const lang::String& name) const
{
    Shader* shader = nullptr;
    try
    {
        shader = find(lang::String(io::PathName(name).basename()));
    }
    catch (const io::IOException&)
    {
        // Too long for a path: no template has such a name.
    }
    if (!shader)
        throw GraphicsException(lang::Format("Shader template {0} not found", name));
    // The template stays in the list; each call returns a new object made by its clone().
    return shader->clone();
}

void EGL_ShaderTemplates::clear()
{
    m_templates.clear();
}

} // namespace gr
