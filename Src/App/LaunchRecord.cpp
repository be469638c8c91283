/*
 * Records the local date of the last counted day in a dictionary file in the application
 * documents, logging analytics events for new users and new days. Update loads the record or
 * builds a fresh one, compares its date with Today(), and saves it. Today reads the clock
 * installed by SetClock, or the system time when none is set.
 */
#include <App/LaunchRecord.h>

#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <io/AppData.h>
#include <io/IOException.h>
#include <lang/Format.h>

#include <cstdio>
#include <memory>

namespace gw
{

namespace LaunchRecord
{

namespace
{

std::function<std::time_t()>& clock()
{
    // A function-local static that stays empty until SetClock is called. Empty means the system
    // clock.
    static std::function<std::time_t()> c;
    return c;
}

} // namespace

void SetClock(std::function<std::time_t()> c)
{
    clock() = std::move(c);
}

lang::String Today()
{
    const std::time_t now = clock() ? clock()() : std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Zero-padding to 4, 2 and 2
    // digits makes byte order match date order.
    return lang::Format("{0,0000}{1,00}{2,00}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).format();
}

void Update()
{
    std::unique_ptr<Containers::DataDictionary> record = SerializationUtils::LoadDictionaryFromDocs(FileName);
    if (!record)
    {
        record.reset(new Containers::DataDictionary);
        record->AddValueString(LastLaunchDateKey, "");
        AnalyticsUtils::LogEvent("New User", "Customer_ID", "zunda");
    }
    lang::String stored;
    if (record->GetValueType(LastLaunchDateKey) == Containers::OBJECT_TYPE_STRING)
        stored = record->GetValueString(LastLaunchDateKey);
    const lang::String today = Today();
    // Fixed-width digits make the byte-wise comparison chronological. An empty or non-text stored
    // date is always lower, so it counts as a new day.
    if (std::string(stored.c_str()) < std::string(today.c_str()))
    {
        record->AddValueString(LastLaunchDateKey, today);
        AnalyticsUtils::LogEvent("Daily Active", "Customer_ID", "zunda");
    }
    try
    {
        // Written on every activation, also when nothing changed.
        SerializationUtils::SaveDictionary(*record, FileName, true);
    }
    catch (const io::IOException& e)
    {
        // A failed save is only reported on stderr. The record in memory is dropped.
        std::fprintf(stderr, "cannot save the launch record: %s\n", e.getMessage().format().c_str());
    }
}

} // namespace LaunchRecord

} // namespace gw
