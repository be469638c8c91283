#ifndef HGR_PARTICLESYSTEM_H
#define HGR_PARTICLESYSTEM_H

#include <hgr/Visual.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/Domain.h>
#include <math/float3.h>
#include <math/float3x3.h>

namespace gr
{
class Context;
class Primitive;
class Shader;
class Texture;
} // namespace gr

namespace io
{
class InputStream;
class PropertyParser;
} // namespace io

namespace hgr
{

class Camera;
class ResourceManager;

/**
 * A visual of sprite particles, described by a text file of key and value
 * pairs (io::PropertyParser syntax; keys in any letter case):
 *
 *     SystemMaxEmissions = 2
 *     SystemRate = CONSTANT 1
 *     EmissionRate = RANGE 10 20
 *     ParticleStartColor = BOX 0 0 0 1 1 1
 *     TextureAnimation = LOOP
 *     TextureName = spark.png
 *     ...
 *
 * Value domains (math::Domain) are written as a type word in any letter
 * case followed by as many numbers as the type takes; 3-vectors as three
 * numbers; the kill, animation and view words exactly in upper case as in
 * KILL_NAMES, ANIM_NAMES and VIEW_NAMES. Description::read lists every key.
 *
 * Description files are untrusted: reading and checking refuse every bad
 * file with io::IOException, and a checked description can be restarted,
 * refreshed and drawn without reaching an assertion.
 *
 * A system holds a description (shared with its copies), its emissions, a
 * few run-state values and a drawing primitive. There is no simulation step
 * yet: nothing here emits or moves particles. Drawing (render) has paths for
 * the programmable (platform 5), fixed-point (4) and pre-transformed (0)
 * contexts; the OpenGL ES 1.1 context (1) draws no particles.
 *
 * Particle positions and velocities are in world space. Main thread only.
 */
class ParticleSystem : public Visual
{
public:
    /** What an emission or the system does when its limit is reached. */
    enum KillType
    {
        KILL_NONE = 0,
        KILL_OLDEST = 1,
        KILL_RANDOM = 2,
        /** Invalid marker. */
        KILL_COUNT = 3
    };

    /** How a particle runs through the texture frames. */
    enum AnimationType
    {
        ANIM_LOOP = 0,
        ANIM_LIFE = 1,
        ANIM_RANDOM = 2,
        /** Invalid marker. */
        ANIM_COUNT = 3
    };

    /** Which way is up for camera-facing quads. */
    enum ViewType
    {
        VIEW_CAMERAUP = 0,
        VIEW_WORLDUP = 1,
        /** Invalid marker. */
        VIEW_COUNT = 2
    };

    enum
    {
        /** Most emissions, most particles per emission, and most of both together. */
        MAX_PARTICLES = 10922,
        /** Most texture frames: a 64 x 64 grid. */
        MAX_TEXTURE_FRAMES = 4096,
        /** Largest description file in bytes. */
        MAX_FILE_SIZE = 1 << 20
    };

    /**
     * The contents of a description file, shared by reference between a
     * system and its copies. The field comments give the key each field is
     * read from.
     */
    class Description : public lang::Object
    {
    public:
        int systemMaxEmissions = 0;                       // systemmaxemissions
        math::Domain systemRate;                          // systemrate
        math::Domain systemStopTime;                      // systemstoptime
        math::Domain systemLifeTime;                      // systemlifetime
        int emissionMaxParticles = 0;                     // emissionmaxparticles
        math::Domain emissionRate;                        // emissionrate
        math::Domain emissionStopTime;                    // emissionstoptime
        math::Domain emissionLifeTime;                    // emissionlifetime
        math::Domain emissionPosition;                    // emissionposition
        math::Domain particleLifeTime;                    // particlelifetime
        math::Domain particleStartVelocity;               // particlestartvelocity
        math::Domain particleStartPosition;               // particlestartposition
        math::Domain particleStartSize;                   // particlestartsize
        math::Domain particleEndSize;                     // particleendsize
        math::Domain particleStartAlpha;                  // particlestartalpha
        math::Domain particleEndAlpha;                    // particleendalpha
        math::Domain particleStartColor;                  // particlestartcolor
        math::Domain particleEndColor;                    // particleendcolor
        math::Domain particleSpriteElasticity;            // particlespriteelasticity
        math::Domain particleSpriteRotation;              // particlespriterotation
        math::Domain particleSpriteStartRotationSpeed;    // particlespritestartrotationspeed
        math::Domain particleSpriteEndRotationSpeed;      // particlespriteendrotationspeed
        float gravity = 0.f;                              // gravity
        math::float3 wind;                                // wind
        float textureFrameRate = 0.f;                     // textureframerate
        int textureFrames = 0;                            // textureframes
        lang::String textureName;                         // texturename
        lang::String shaderName;                          // shadername
        lang::Ptr<gr::Texture> texture;                   // loaded from the texture name
        lang::Ptr<gr::Shader> shader;                     // loaded from the shader name
        AnimationType textureAnimation = ANIM_COUNT;      // textureanimation
        ViewType view = VIEW_COUNT;                       // textureview
        KillType emissionLimitKill = KILL_NONE;           // emissionlimitkill
        KillType systemLimitKill = KILL_COUNT;            // systemlimitkill
        bool particleUpdateAlways = false;                // particleupdatealways
        bool particleAlignedToUserNormal = false;         // particlealignedtousernormal, optional
        math::float3 particleUserNormal{0.f, 1.f, 0.f};   // particleusernormal, optional
        float frameStep = 0.f;                            // 1 / frames per grid row, by refresh
        lang::Array<float> uvcache;                       // u, v of each frame's corner, by refresh

        Description();
        ~Description() override;

        /**
         * Reads every field from the stream's whole content, in the order of
         * the fields above (the two optional keys after emissionposition),
         * texture and shader not included. Throws io::IOException: "Failed
         * to read particle system {0}" (the stream's name) for a file over
         * MAX_FILE_SIZE bytes or one that delivers fewer bytes than it
         * announced, and the property parser's and the value readers'
         * messages for the values.
         */
        void read(io::InputStream* in);

        /**
         * Checks what read stored; throws io::IOException naming fileName
         * when a count, combination, frame grid, limit, enumeration, name
         * or the values a restart samples are unusable.
         */
        void check(const lang::String& fileName) const;

        /** An upper-case word of KILL_NAMES; anything else stores KILL_COUNT and throws. */
        static void read(const io::PropertyParser& parser, KillType& value, const char* key);
        /** An upper-case word of VIEW_NAMES; anything else stores VIEW_COUNT and throws. */
        static void read(const io::PropertyParser& parser, ViewType& value, const char* key);
        /** An upper-case word of ANIM_NAMES; anything else stores ANIM_COUNT and throws. */
        static void read(const io::PropertyParser& parser, AnimationType& value, const char* key);
        /** Three finite numbers separated by blanks. */
        static void read(const io::PropertyParser& parser, math::float3& value, const char* key);
        /** A type word in any letter case and its finite parameters. */
        static void read(const io::PropertyParser& parser, math::Domain& value, const char* key);
        /** As read of a 3-vector when the key exists, else defaultValue. */
        static void readOpt(const io::PropertyParser& parser, math::float3& value, const char* key,
                            const math::float3& defaultValue);

        Description(const Description&) = delete;
        Description& operator=(const Description&) = delete;
    };

    /**
     * One drawn particle. The drawing paths read these fields; a simulation
     * step would add its own.
     */
    struct Particle
    {
        float rotation = 0.f;
        float elasticity = 0.f;
        float size = 0.f;
        float color[3] = {0.f, 0.f, 0.f};
        float alpha = 0.f;
        int textureFrame = 0;
        math::float3 velocity;
        math::float3 position;
    };

    /** One emission and its particles. */
    struct Emission
    {
        lang::Array<Particle> particles;
    };

    /**
     * A system named fileName read from that file, with its texture and
     * shader obtained through manager (the context's installed manager,
     * DefaultResourceManager::get, when null). See load.
     */
    ParticleSystem(gr::Context* context, const lang::String& fileName, ResourceManager* manager,
                   const lang::String& texturePath, const lang::String& shaderPath);

    /**
     * A copy sharing the description, with its own storage, no emissions and
     * no primitive, restarted, and with the source's user-normal basis.
     */
    ParticleSystem(const ParticleSystem& other);

    ~ParticleSystem() override;

    ParticleSystem& operator=(const ParticleSystem&) = delete;

    /** A new copy (the copy constructor). */
    Node* clone() const override;

    /**
     * Names the node after fileName, reads and checks the description file,
     * gets the texture (texture folder joined with the texture name) and
     * the shader (shader folder joined with the shader name, flags 0) from
     * the manager, sets the texture as the shader's "BASEMAP", then
     * refreshCachedValues and restart. The folders are texturePath and
     * shaderPath, each shorter than 250 characters; an empty one stands for
     * the folder of fileName. Throws io::IOException for a missing or bad
     * file, and what the manager throws for the texture and the shader.
     */
    void load(gr::Context* context, const lang::String& fileName, ResourceManager* manager,
              const lang::String& texturePath, const lang::String& shaderPath);

    /**
     * Reserves particle storage for every emission the description allows
     * and fills the frame grid (frameStep, uvcache). Asserts that a
     * description exists.
     */
    void refreshCachedValues();

    /**
     * Drops every emission, resets the run state, samples the system stop
     * time and lifetime and computes the user-normal basis.
     */
    void restart();

    /**
     * Draws every particle of every emission when the description's shader
     * has this priority and an emission exists; see the class comment for
     * the platforms. A particle is skipped when it (or, for quads that do
     * not face the camera, a corner of its quad) lies less than 0.00001 in
     * front of the camera's front plane. Quads face the camera, turned by
     * the particle's rotation (and, for VIEW_WORLDUP, by the camera's roll
     * against the world's up axis); with elasticity in use they are
     * stretched along the particle's velocity instead, and with
     * particleAlignedToUserNormal they lie across the user normal. The
     * fixed-point path cannot align quads to the user normal and draws
     * nothing for such a description.
     */
    void render(gr::Context* context, Camera* camera, int priority) override;

    /** Appends the description's shader. */
    void getShaders(lang::Array<gr::Shader*>& shaders) override;

    /** Nothing: the bound stays unbounded. */
    void computeBound() override;

    const Description* description() const { return m_desc; }

    /**
     * The emissions, for the simulation step to start, fill and end. Growing
     * the array up to the description's maximum finds each emission's
     * particle storage already reserved; more emissions than that, or more
     * particles in one, are more than the drawing primitive holds.
     */
    lang::Array<Emission>& emissions() { return m_emissions; }
    const lang::Array<Emission>& emissions() const { return m_emissions; }

    /** Emissions started since the restart. */
    int emissionCounter() const { return m_emissionCounter; }
    /** Seconds since last drawn: the lowest float after a restart, 0 once drawn. */
    float timeSinceRender() const { return m_timeSinceRender; }
    float systemAge() const { return m_systemAge; }
    float systemStopTime() const { return m_systemStopTime; }
    float systemLifeTime() const { return m_systemLifeTime; }

    /** The orthonormal basis whose third column is the description's user normal. */
    const math::float3x3& userNormalBasis() const { return m_userNormalBasis; }

    /** The drawing primitive, null until first drawn. */
    gr::Primitive* primitive() const { return m_primitive; }

private:
    lang::Ptr<Description> m_desc;
    lang::Array<Emission> m_emissions;
    int m_emissionCounter;
    float m_timeSinceRender;
    float m_systemAge;
    float m_systemStopTime;
    float m_systemLifeTime;
    math::float3x3 m_userNormalBasis;
    lang::Ptr<gr::Primitive> m_primitive;

    class Renderer;
    friend class Renderer;
};

/** Names of ParticleSystem::KillType, as written in descriptions. */
extern const char* const KILL_NAMES[ParticleSystem::KILL_COUNT];
/** Names of ParticleSystem::AnimationType, as written in descriptions. */
extern const char* const ANIM_NAMES[ParticleSystem::ANIM_COUNT];
/** Names of ParticleSystem::ViewType, as written in descriptions. */
extern const char* const VIEW_NAMES[ParticleSystem::VIEW_COUNT];

} // namespace hgr

#endif
