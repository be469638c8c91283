// Reading and checking particle-system description files.
#include <hgr/ParticleSystem.h>

#include <gr/Shader.h>
#include <gr/Texture.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <io/PropertyParser.h>
#include <lang/Array.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Format.h>
#include <lang/String.h>
#include <lang/lang_Globals.h>
#include <math/float3x3.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace hgr
{

// Each name's position in its table is the enum value it reads as, so the order must follow the
// enum. One past the last position, the COUNT value, stands for "no name matched".
const char* const KILL_NAMES[ParticleSystem::KILL_COUNT] = {"NONE", "OLDEST", "RANDOM"};
const char* const ANIM_NAMES[ParticleSystem::ANIM_COUNT] = {"LOOP", "LIFE", "RANDOM"};
const char* const VIEW_NAMES[ParticleSystem::VIEW_COUNT] = {"CAMERAUP", "WORLDUP"};

namespace
{

// Only these six ASCII white-space bytes separate words. Any other byte, including bytes above
// 127, belongs to a word.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Stops at the terminating zero, so an all-blank string gives a pointer to its end.
const char* skipBlanks(const char* s)
{
    while (*s && isBlank(*s))
        ++s;
    return s;
}

/**
 * Reads one finite float from s (after blanks) that ends at a blank or at
 * the end of the text; on success *s moves past it.
 */
bool scanFloat(const char** s, float* value)
{
    const char* begin = skipBlanks(*s);
    const char* end = begin;
    int error = 0;
    const double d = lang::String::scanDouble(begin, &end, &error);
    // Fails when nothing was scanned, when the scanner reports an error, or when the number is
    // followed by anything but a blank or the end. For example, "1.5,2" fails at the comma.
    if (error != 0 || end == begin || (*end && !isBlank(*end)))
        return false;
    const float f = static_cast<float>(d);
    // A value can be finite as a double but overflow the float conversion: 1e39 fits a double but
    // exceeds the float range, so f is infinite and the text is refused.
    if (!std::isfinite(d) || !std::isfinite(f))
        return false;
    *value = f;
    *s = end;
    return true;
}

/** The word of names equal to text, or count when none is. */
template <class E>
E findName(const char* text, const char* const* names, int count)
{
    // Exact, case-sensitive comparison: "oldest" does not match "OLDEST".
    for (int i = 0; i < count; ++i)
    {
        if (std::strcmp(text, names[i]) == 0)
            return static_cast<E>(i);
    }
    return static_cast<E>(count);
}

template <class E>
void readEnum(const io::PropertyParser& parser, E& value, const char* key, const char* const* names, int count,
              const char* typeName)
{
    // Keys whose text names no entry throw here. For example, "RANDOM" read with the kill table
    // becomes value 2.
    value = findName<E>(parser.getString(key), names, count);
    if (value == static_cast<E>(count))
        throw io::IOException(
            lang::Format(lang::String("Failed to read ") + typeName + " {0} from {1}", key, parser.name()));
}

bool isConstant(const math::Domain& d, float value)
{
    // Exact float comparison of the first parameter, and only for the constant type. A domain of
    // any other type counts as not constant, even if it can only yield the value.
    return d.getType() == math::Domain::DOMAIN_CONSTANT && d.getParameter(0) == value;
}

/** Whether the basis of a vector normalised this way can be built (math::float3x3::generateOrthonormalBasisFromZ). */
bool isUnit(const math::float3& v)
{
    // Allows a length error of 0.001. (0,1,0) passes, (0,1.0005,0) passes, (0,2,0) and the zero
    // vector fail.
    return std::fabs(v.length() - 1.f) < 1e-3f;
}

math::float3 parameters3(const math::Domain& d, int first)
{
    // Three consecutive parameters starting at first, for example 3, 4 and 5 when first is 3.
    return math::float3(d.getParameter(first), d.getParameter(first + 1), d.getParameter(first + 2));
}

/** Whether a random value can be drawn from the domain: a type with values, radii not negative, a usable axis. */
bool canSample(const math::Domain& d)
{
    // Types not listed here are accepted with any parameter values.
    switch (d.getType())
    {
    case math::Domain::DOMAIN_NONE:
    case math::Domain::DOMAIN_COUNT:
        return false;
    // Parameters 0-2 and 3-5 are the two ends of the axis; 6 and 7 must not be negative. If the
    // ends differ only by a direction that normalize0 cannot bring to unit length, the domain is
    // refused.
    case math::Domain::DOMAIN_CYLINDER:
        return d.getParameter(6) >= 0.f && d.getParameter(7) >= 0.f &&
               isUnit(math::normalize0(parameters3(d, 3) - parameters3(d, 0)));
    case math::Domain::DOMAIN_DISK:
        return d.getParameter(6) >= 0.f && d.getParameter(7) >= 0.f && isUnit(math::normalize0(parameters3(d, 3)));
    case math::Domain::DOMAIN_CIRCLE_2D:
        return d.getParameter(2) >= 0.f && d.getParameter(3) >= 0.f;
    default:
        return true;
    }
}

/** A name that stays inside the folder it is joined to: relative, no drive, no ".." segment. */
bool isRelativeInside(const lang::String& name)
{
    // Refuses a leading slash or backslash, and a colon anywhere in the name.
    const char* s = name.c_str();
    if (*s == '/' || *s == '\\' || std::strchr(s, ':') != nullptr)
        return false;
    const char* segment = s;
    // The loop runs through the terminating zero so that the last segment is tested too: "a/.." is
    // refused. Only a segment of exactly two dots counts, so "..a/b" is accepted.
    for (const char* p = s;; ++p)
    {
        if (*p == '/' || *p == '\\' || *p == 0)
        {
            if (p - segment == 2 && segment[0] == '.' && segment[1] == '.')
                return false;
            if (*p == 0)
                break;
            segment = p + 1;
        }
    }
    return true;
}

// Every check failure leaves through here as an IOException, the same type read throws for
// unreadable files.
[[noreturn]] void invalid(const lang::Format& message)
{
    throw io::IOException(message);
}

} // namespace

ParticleSystem::Description::Description() = default;

ParticleSystem::Description::~Description() = default;

void ParticleSystem::Description::read(io::InputStream* in)
{
    // The stream's available byte count is taken as the whole file size. A negative count or one
    // above MAX_FILE_SIZE is refused before any memory is reserved.
    const int available = in->available();
    if (available < 0 || available > MAX_FILE_SIZE)
        throw io::IOException(lang::Format("Failed to read particle system {0}", in->toString()));

    // Small files (all of them in practice) are read through the thread's
    // scratch memory; a file larger than what is left of it through the heap.
    const lang::lang_Globals& scratch = lang::lang_Globals::get();
    // Scratch memory is used only if a buffer slot is free and the text fits the remaining memory
    // with 16 bytes to spare.
    const bool fitsScratch = scratch.tempBufferCount < lang::ByteTempBuffer::MAX_TEMP_BUFFERS &&
                             available + 16 <= scratch.tempBufferMemTotal - scratch.tempBufferMemUsed;
    // Whichever buffer holds the text lives until read returns, which is after the parser has been
    // built from it.
    std::optional<lang::ByteTempBuffer> scratchBuffer;
    lang::Array<char> heapBuffer;
    char* text = nullptr;
    if (fitsScratch)
    {
        // One byte more than the file, for the terminator written below.
        scratchBuffer.emplace(available + 1);
        text = reinterpret_cast<char*>(scratchBuffer->data());
    }
    else
    {
        heapBuffer.resize(available + 1);
        text = heapBuffer.data();
    }

    // An empty file skips the read call. A short read throws rather than parsing partial text.
    const int got = available > 0 ? in->read(text, available) : 0;
    if (got != available)
        throw io::IOException(lang::Format("Failed to read particle system {0}", in->toString()));
    text[available] = 0;

    // The stream's toString() becomes the parser's name, which the read error messages quote.
    const io::PropertyParser parser(lang::String(text, static_cast<unsigned>(available)), in->toString());

    // Fields are assigned in this order, and a failing key throws. The description is then left
    // with the fields before that key already replaced and the rest unchanged.
    systemMaxEmissions = parser.getInt("systemmaxemissions");
    read(parser, systemRate, "systemrate");
    read(parser, systemStopTime, "systemstoptime");
    read(parser, systemLifeTime, "systemlifetime");
    emissionMaxParticles = parser.getInt("emissionmaxparticles");
    read(parser, emissionRate, "emissionrate");
    read(parser, emissionStopTime, "emissionstoptime");
    read(parser, emissionLifeTime, "emissionlifetime");
    read(parser, emissionPosition, "emissionposition");
    // Both this flag and the user normal may be absent. The default normal (0,1,0) is unit length,
    // so it passes check.
    particleAlignedToUserNormal =
        parser.hasKey("particlealignedtousernormal") ? parser.getBoolean("particlealignedtousernormal") : false;
    readOpt(parser, particleUserNormal, "particleusernormal", math::float3(0.f, 1.f, 0.f));
    read(parser, particleLifeTime, "particlelifetime");
    read(parser, particleStartVelocity, "particlestartvelocity");
    read(parser, particleStartPosition, "particlestartposition");
    read(parser, particleStartSize, "particlestartsize");
    read(parser, particleEndSize, "particleendsize");
    read(parser, particleStartAlpha, "particlestartalpha");
    read(parser, particleEndAlpha, "particleendalpha");
    read(parser, particleStartColor, "particlestartcolor");
    read(parser, particleEndColor, "particleendcolor");
    read(parser, particleSpriteElasticity, "particlespriteelasticity");
    read(parser, particleSpriteRotation, "particlespriterotation");
    read(parser, particleSpriteStartRotationSpeed, "particlespritestartrotationspeed");
    read(parser, particleSpriteEndRotationSpeed, "particlespriteendrotationspeed");
    // Plain numbers are stored as read; check() applies their ranges.
    gravity = parser.getFloat("gravity");
    read(parser, wind, "wind");
    textureFrameRate = parser.getFloat("textureframerate");
    textureFrames = parser.getInt("textureframes");
    read(parser, textureAnimation, "textureanimation");
    read(parser, view, "textureview");
    read(parser, emissionLimitKill, "emissionlimitkill");
    read(parser, systemLimitKill, "systemlimitkill");
    particleUpdateAlways = parser.getBoolean("particleupdatealways");
    textureName = parser.getString("texturename");
    shaderName = parser.getString("shadername");
}

// Validates values that read accepted. Rules run in this order, and the first one broken throws;
// fileName appears only in the messages.
void ParticleSystem::Description::check(const lang::String& fileName) const
{
    // Both counts must lie in 1..MAX_PARTICLES, and their product must too.
    if (systemMaxEmissions < 1 || systemMaxEmissions > MAX_PARTICLES)
        invalid(lang::Format("Invalid value in \"{0}\": SystemMaxEmissions={1} (out-of-range, max is {2})", fileName,
                             systemMaxEmissions, static_cast<int>(MAX_PARTICLES)));
    if (systemLimitKill == KILL_COUNT)
        invalid(lang::Format("Invalid value  in \"{0}\": systemLimitKill invalid", fileName));
    if (emissionMaxParticles < 1 || emissionMaxParticles > MAX_PARTICLES)
        invalid(lang::Format("Invalid value in \"{0}\": MaxParticles={1} (out-of-range, max is {2})", fileName,
                             emissionMaxParticles, static_cast<int>(MAX_PARTICLES)));
    // Every particle of every emission goes into one drawing primitive of
    // 16-bit indices, six per particle.
    if (systemMaxEmissions * emissionMaxParticles > MAX_PARTICLES)
        invalid(lang::Format(
            "Invalid value in \"{0}\": SystemMaxEmissions={1} x MaxParticles={2} (out-of-range, max is {3})",
            fileName, systemMaxEmissions, emissionMaxParticles, static_cast<int>(MAX_PARTICLES)));
    if (emissionLimitKill == KILL_COUNT)
        invalid(lang::Format("Invalid value  in \"{0}\": emissionLimitKill invalid", fileName));

    // A non-zero or non-constant elasticity excludes a non-zero sprite rotation, a non-zero start
    // rotation speed, and alignment to the user normal.
    if (!isConstant(particleSpriteElasticity, 0.f))
    {
        if (!isConstant(particleSpriteRotation, 0.f) || !isConstant(particleSpriteStartRotationSpeed, 0.f))
            invalid(lang::Format(
                "Invalid combination in \"{0}\": Sprite rotation and elasticity are mutually exclusive", fileName));
        if (particleAlignedToUserNormal)
            invalid(lang::Format(
                "Invalid combination in \"{0}\": particleAlignedToUserNormal and elasticity are mutually exclusive",
                fileName));
    }

    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(textureFrameRate >= 0.f && textureFrameRate <= 100.f))
        invalid(lang::Format("Invalid value in \"{0}\": textureFrameRate={1} (out-of-range 0-100)", fileName,
                             textureFrameRate));
    // Only the upper bound here; zero and negative counts are refused by the square test below.
    if (textureFrames > MAX_TEXTURE_FRAMES)
        invalid(lang::Format("Invalid value in \"{0}\": TextureFrames={1} (out-of-range, max is {2})", fileName,
                             textureFrames, static_cast<int>(MAX_TEXTURE_FRAMES)));
    // Negative counts are clamped to zero before the square root. For 16 the root rounds to 4 and
    // 4*4=16 passes; for 12 it rounds to 3 and 9≠12 is refused.
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(textureFrames > 0 ? textureFrames : 0))));
    if (textureFrames <= 0 || side * side != textureFrames)
        invalid(lang::Format("Invalid value in \"{0}\": TextureFrames={1} (not square of integer)", fileName,
                             textureFrames));

    // read() already throws on unknown names; these tests catch the COUNT value if it arrives any
    // other way.
    if (textureAnimation == ANIM_COUNT)
        invalid(lang::Format("Invalid value  in \"{0}\": textureAnimation invalid", fileName));
    if (view == VIEW_COUNT)
        invalid(lang::Format("Invalid value  in \"{0}\": particleView invalid", fileName));

    // What a restart samples and builds from the file.
    if (!canSample(systemStopTime))
        invalid(lang::Format("Invalid value in \"{0}\": {1} invalid", fileName, "systemstoptime"));
    // A restart draws these times from their domains, so the domains must be able to produce a
    // value.
    if (!canSample(systemLifeTime))
        invalid(lang::Format("Invalid value in \"{0}\": {1} invalid", fileName, "systemlifetime"));
    // The normal must already be unit length, not merely non-zero: (0,2,0) is refused.
    if (!isUnit(particleUserNormal))
        invalid(lang::Format("Invalid value in \"{0}\": {1} invalid", fileName, "particleusernormal"));

    // The names are joined to their folders: they must stay inside them.
    if (!isRelativeInside(textureName))
        invalid(lang::Format("Invalid value in \"{0}\": textureName={1} (not a relative path)", fileName,
                             textureName));
    // Same rule as the texture name: a relative path without "..", so joining it to its folder
    // stays inside.
    if (!isRelativeInside(shaderName))
        invalid(lang::Format("Invalid value in \"{0}\": shaderName={1} (not a relative path)", fileName,
                             shaderName));
}

// The overload is picked by the field's enum type. typeName appears only in the error message.
void ParticleSystem::Description::read(const io::PropertyParser& parser, KillType& value, const char* key)
{
    readEnum(parser, value, key, KILL_NAMES, KILL_COUNT, "KillType");
}

void ParticleSystem::Description::read(const io::PropertyParser& parser, ViewType& value, const char* key)
{
    readEnum(parser, value, key, VIEW_NAMES, VIEW_COUNT, "ViewType");
}

void ParticleSystem::Description::read(const io::PropertyParser& parser, AnimationType& value, const char* key)
{
    readEnum(parser, value, key, ANIM_NAMES, ANIM_COUNT, "AnimationType");
}

void ParticleSystem::Description::read(const io::PropertyParser& parser, math::float3& value, const char* key)
{
    // Three blank-separated floats. "1,2,3" fails, but in "1 2 3 4" the text after the third
    // number is not examined, so it reads as (1,2,3).
    const char* s = parser.getString(key);
    math::float3 v;
    for (int i = 0; i < 3; ++i)
    {
        if (!scanFloat(&s, &v[i]))
            throw io::IOException(lang::Format("Failed to parse 3-vector {0} in file {1}", key, parser.name()));
    }
    // Assigned only after all three numbers have parsed, so a failure leaves the field unchanged.
    value = v;
}

void ParticleSystem::Description::read(const io::PropertyParser& parser, math::Domain& value, const char* key)
{
    // The value is a type word in any letter case, then exactly as many numbers as that type
    // takes.
    const char* s = skipBlanks(parser.getString(key));
    const char* wordEnd = s;
    while (*wordEnd && !isBlank(*wordEnd))
        ++wordEnd;
    // An empty or all-blank value has no type word.
    if (wordEnd == s)
        throw io::IOException(
            lang::Format("Failed to value domain type string from variable {0} in file {1}", key, parser.name()));

    const lang::String word = lang::String(s, static_cast<unsigned>(wordEnd - s)).toUpperCase();
    const math::Domain::DomainType type = math::Domain::toDomainType(word.c_str());
    // An unknown word converts to DOMAIN_COUNT.
    if (type == math::Domain::DOMAIN_COUNT)
        throw io::IOException(
            lang::Format("Invalid value domain type string in variable {0} in file {1}", key, parser.name()));

    math::Domain domain;
    domain.setType(type);
    s = wordEnd;
    // Extra numbers after the type's parameters are not examined. Too few numbers throw.
    for (int i = 0; i < math::Domain::getParameterCount(type); ++i)
    {
        float f = 0.f;
        if (!scanFloat(&s, &f))
            throw io::IOException(lang::Format("Failed to parse value domain {0} in file {1}", key, parser.name()));
        domain.setParameter(i, f);
    }
    // The whole domain replaces the field only once every parameter has parsed.
    value = domain;
}

void ParticleSystem::Description::readOpt(const io::PropertyParser& parser, math::float3& value, const char* key,
                                          const math::float3& defaultValue)
{
    // A key that is present but malformed still throws; the default applies only when the key is
    // absent.
    if (parser.hasKey(key))
        read(parser, value, key);
    else
        value = defaultValue;
}

} // namespace hgr
