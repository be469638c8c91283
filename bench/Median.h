#ifndef BENCH_MEDIAN_H
#define BENCH_MEDIAN_H

// The median the benchmarks report of their timed samples.

#include <algorithm>
#include <vector>

namespace benchstats
{

/** The middle value (the mean of the two middle ones for an even count); 0 for none. */
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace benchstats

#endif
