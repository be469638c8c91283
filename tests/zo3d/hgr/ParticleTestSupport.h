#ifndef TESTS_ZO3D_HGR_PARTICLETESTSUPPORT_H
#define TESTS_ZO3D_HGR_PARTICLETESTSUPPORT_H

// What the particle-system tests share:
// - RecordingShader: a shader of a chosen priority that logs begin, passes
//   and end, and keeps its textures and matrices by name;
// - RecordingPrimitive: a system-memory primitive that counts its renders
//   and keeps its shader and creation usage;
// - ParticleTestContext: test::TestContext reporting a chosen platform,
//   whose createShader gives RecordingShaders and whose primitives are
//   RecordingPrimitives (textures stay null);
// - a valid description text and helpers to edit it by key, write it to a
//   file of a temporary folder and read an exception's message.

#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <io/IOException.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <support/TestContext.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test
{

class RecordingShader : public gr::Shader
{
public:
    explicit RecordingShader(const lang::String& name, int priority = 0) : m_name(name), m_priority(priority) {}

    std::vector<std::string> log;
    std::map<std::string, gr::BaseTexture*> textures;
    std::map<int, math::float4x4> matrices;
    int passes = 2;

    Shader* clone() const override { return new RecordingShader(m_name, m_priority); }
    void setTechnique(const char*) override {}
    bool hasTechnique(const char*) override { return true; }
    void setTexture(ParamType param, gr::BaseTexture* texture) override { textures[toString(param)] = texture; }
    void setTexture(const char* name, gr::BaseTexture* texture) override { textures[name] = texture; }
    void setMatrix(ParamType param, const math::float4x4& value) override { matrices[param] = value; }
    void setMatrix(const char*, const math::float4x4&) override {}
    void setMatrixArray(ParamType, math::float4x4**, int) override {}
    void setVector(ParamType, const math::float4&) override {}
    void setVector(const char*, const math::float4&) override {}
    void setFloat(ParamType, float) override {}
    void setFloat(const char*, float) override {}
    gr::BaseTexture* getTexture(const char* name) override
    {
        auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }
    math::float4x4 getMatrix(const char*) override { return math::float4x4(); }
    math::float4 getVector(const char*) override { return math::float4(); }
    float getFloat(const char*) override { return 0.f; }
    int begin() override
    {
        log.push_back("begin");
        return passes;
    }
    void beginPass(int pass) override { log.push_back("pass " + std::to_string(pass)); }
    void endPass() override { log.push_back("endPass"); }
    void end() override { log.push_back("end"); }
    void setName(const lang::String& name) override { m_name = name; }
    void setSort(SortType) override {}
    int priority() const override { return m_priority; }
    SortType sort() const override { return SORT_NONE; }
    bool enabled() const override { return true; }
    const lang::String& name() const override { return m_name; }

private:
    lang::String m_name;
    int m_priority;
};

class RecordingPrimitive : public gr::DIPrimitive
{
public:
    RecordingPrimitive(PrimType type, int creationUsage) : usage(creationUsage), m_type(type) {}

    int renders = 0;
    int usage;

    void setShader(gr::Shader* shader) override { m_shader = shader; }
    void render() override { ++renders; }
    PrimType type() const override { return m_type; }
    gr::Shader* shader() const override { return m_shader; }

private:
    PrimType m_type;
    lang::Ptr<gr::Shader> m_shader;
};

class ParticleTestContext : public TestContext
{
public:
    explicit ParticleTestContext(PlatformType platform) : m_platform(platform) {}

    /** Priority of the shaders createShader makes. */
    int shaderPriority = 0;
    /** Names given to createShader, in call order. */
    std::vector<std::string> shaderNames;
    int primitivesCreated = 0;
    int dynamicPrimitivesAsked = 0;

    PlatformType platform() const override { return m_platform; }

    gr::Shader* createShader(const lang::String& name, int) override
    {
        shaderNames.push_back(name.c_str());
        return new RecordingShader(name, shaderPriority);
    }
    gr::Primitive* createPrimitive(gr::Primitive::PrimType type, const gr::VertexFormat& vf, int vertices,
                                   int indices, UsageFlags usage) override
    {
        ++primitivesCreated;
        RecordingPrimitive* prim = new RecordingPrimitive(type, usage);
        prim->setFormat(vf, vertices, indices);
        return prim;
    }
    gr::Primitive* getDynamicPrimitive(gr::Primitive::PrimType type, const gr::VertexFormat& vf, int vertices,
                                       int indices) override
    {
        ++dynamicPrimitivesAsked;
        RecordingPrimitive* prim = new RecordingPrimitive(type, USAGE_DYNAMIC);
        prim->setFormat(vf, vertices, indices);
        return prim;
    }

private:
    PlatformType m_platform;
};

/** The lines of a valid description, as (key, value). */
inline std::vector<std::pair<std::string, std::string>> baseDescription()
{
    return {
        {"SystemMaxEmissions", "2"},
        {"SystemRate", "CONSTANT 1"},
        {"SystemStopTime", "RANGE 1 2"},
        {"SystemLifeTime", "CONSTANT 5"},
        {"EmissionMaxParticles", "8"},
        {"EmissionRate", "RANGE 10 20"},
        {"EmissionStopTime", "CONSTANT 1"},
        {"EmissionLifeTime", "CONSTANT 2"},
        {"EmissionPosition", "SPHERE 0 0 0 1 0.5"},
        {"ParticleLifeTime", "RANGE 0.5 1"},
        {"ParticleStartVelocity", "BOX -1 -1 -1 1 1 1"},
        {"ParticleStartPosition", "POINT 0 0 0"},
        {"ParticleStartSize", "CONSTANT 0.1"},
        {"ParticleEndSize", "CONSTANT 0.2"},
        {"ParticleStartAlpha", "CONSTANT 1"},
        {"ParticleEndAlpha", "CONSTANT 0"},
        {"ParticleStartColor", "POINT 1 0.5 0.25"},
        {"ParticleEndColor", "POINT 1 1 1"},
        {"ParticleSpriteElasticity", "CONSTANT 0"},
        {"ParticleSpriteRotation", "CONSTANT 0"},
        {"ParticleSpriteStartRotationSpeed", "CONSTANT 0"},
        {"ParticleSpriteEndRotationSpeed", "RANGE 0 1"},
        {"Gravity", "-9.81"},
        {"Wind", "0.5 0 0"},
        {"TextureFrameRate", "10"},
        {"TextureFrames", "4"},
        {"TextureAnimation", "LOOP"},
        {"TextureView", "CAMERAUP"},
        {"EmissionLimitKill", "OLDEST"},
        {"SystemLimitKill", "NONE"},
        {"ParticleUpdateAlways", "false"},
        {"TextureName", "spark.png"},
        {"ShaderName", "sprite-alpha"},
    };
}

/** One change to the base description: the line of key (any case) becomes "key = value", or goes when value is null. */
struct Edit
{
    const char* key;
    const char* value;
};

inline std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/** The base description with the edits applied; keys it lacks are appended. */
inline std::string descriptionText(const std::vector<Edit>& edits)
{
    auto lines = baseDescription();
    for (const Edit& edit : edits)
    {
        bool found = false;
        for (auto it = lines.begin(); it != lines.end(); ++it)
        {
            if (lower(it->first) == lower(edit.key))
            {
                found = true;
                if (edit.value)
                    *it = {edit.key, edit.value};
                else
                    lines.erase(it);
                break;
            }
        }
        if (!found && edit.value)
            lines.push_back({edit.key, edit.value});
    }
    std::string text = "-- particle description for tests\n";
    for (const auto& line : lines)
        text += line.first + " = " + line.second + "\n";
    return text;
}

/** A folder of its own under the system's temporary folder, removed with the object. */
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zo_particles_XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        const char* made = mkdtemp(buf.data());
        EXPECT_NE(nullptr, made);
        m_path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }

    /** Writes a file into the folder and returns its path. */
    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string file = m_path + "/" + name;
        std::ofstream out(file, std::ios::binary);
        out << content;
        return file;
    }

private:
    std::string m_path;
};

inline std::string messageOf(const lang::Exception& e)
{
    return e.getMessage().format().c_str();
}

} // namespace test

#endif
