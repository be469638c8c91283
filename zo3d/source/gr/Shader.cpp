/*
 * Maps each well-known shader parameter to its printable name through a table indexed by the enum
 * value. The static_assert keeps the table and the enum the same length, and toString asserts that
 * the index lies inside the table before reading it.
 */
#include <gr/Shader.h>

#include <lang/assert.h>

namespace gr
{

namespace
{

const char* const PARAM_NAMES[] = {
    "NONE",    "CAMERAP", "WORLDTM", "VIEWTM",  "VIEWTMINV", "VIEWPROJTM", "PROJTM",  "TOTALTM", "BONEWORLDTM",
    "TIME",    "LIGHTP0", "LIGHTP1", "LIGHTP2", "LIGHTP3",   "LIGHTP4",    "LIGHTP5", "LIGHTP6", "LIGHTP7",
    "LIGHTC0", "LIGHTC1", "LIGHTC2", "LIGHTC3", "LIGHTC4",   "LIGHTC5",    "LIGHTC6", "LIGHTC7"};

static_assert(sizeof(PARAM_NAMES) / sizeof(PARAM_NAMES[0]) == Shader::PARAM_COUNT, "one name per parameter");

} // namespace

Shader::~Shader() = default;

const char* Shader::toString(ParamType param)
{
    ZO_ASSERT((int)param >= 0);
    ZO_ASSERT((int)param < (int)(sizeof(PARAM_NAMES)/sizeof(PARAM_NAMES[0])));
    return PARAM_NAMES[param];
}

} // namespace gr
