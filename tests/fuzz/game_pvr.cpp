// Fuzzes the game's PVR header check and upload plan: any bytes either give
// no plan or a plan whose levels lie inside the announced data, which lies
// inside the bytes, with sides OpenGL accepts.

#include <Graphics/PvrFile.h>

#include <cstdint>
#include <cstdlib>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckPlan(const uint8_t* data, size_t size, bool pvrtc)
{
    gw::PvrFile::Plan plan;
    const int length = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
    if (!gw::PvrFile::ReadPlan(data, length, pvrtc, plan))
        return;
    Check(length >= gw::PvrFile::HeaderSize);
    Check(plan.dataLength >= 0 && plan.dataLength <= length - gw::PvrFile::HeaderSize);
    Check(plan.width >= 1 && plan.width <= gw::PvrFile::MaxSide);
    Check(plan.height >= 1 && plan.height <= gw::PvrFile::MaxSide);
    Check(plan.levelCount >= 1 && plan.levelCount <= gw::PvrFile::MaxLevels);
    Check(pvrtc || !plan.compressed);
    int end = 0;
    for (int i = 0; i < plan.levelCount; ++i)
    {
        const gw::PvrFile::Level& level = plan.levels[i];
        Check(level.offset == end && level.size > 0);
        Check(level.width >= 1 && level.height >= 1);
        Check(i == 0 || level.width <= plan.levels[i - 1].width);
        end = level.offset + level.size;
        Check(end <= plan.dataLength);
        // Every byte of the level is readable.
        volatile uint8_t last = data[gw::PvrFile::HeaderSize + end - 1];
        (void)last;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckPlan(data, size, false);
    CheckPlan(data, size, true);
    return 0;
}
