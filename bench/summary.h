/*
 * Reduces repeated measurements to order statistics and prints them in fixed columns. summarize
 * sorts a copy of the values and reads the median, quartiles and 95th percentile from it through
 * quantile, which interpolates linearly between neighbouring ranks. print formats one summary on
 * one line with its unit, and printBesideFloor pairs the program's start-up and memory summaries
 * with the floor's, together with their goals.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// The middle and the spread of repeated measurements.
struct Summary {
    double median = 0;
    double lowQuartile = 0;
    double highQuartile = 0;
    double best = 0;
    double worst = 0;
    double p95 = 0;
};

// Quantile of sorted values, between the two nearest ranks.
inline double quantile(const std::vector<double>& sorted, double q) {
    // The rank runs from 0 to size - 1, and sorted must not be empty; with five values and q 0.95
    // the rank is 3.8, giving 0.2 of the fourth value plus 0.8 of the fifth.
    const double rank = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(rank);
    // The clamp keeps q = 1 in range, where rank equals the last index and weight is zero.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double weight = rank - static_cast<double>(below);
    return sorted[below] * (1 - weight) + sorted[above] * weight;
}

// Takes the values by value, so sorting leaves the caller's vector untouched; an empty input gives
// all zeros.
inline Summary summarize(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75),
            values.front(),        values.back(),          quantile(values, 0.95)};
}

// "median (quartiles low–high, range best–worst)"
inline void print(const char* what, const Summary& s, const char* unit) {
    std::printf("  %-28s median %7.1f %s   quartiles %.1f-%.1f   range %.1f-%.1f\n", what, s.median,
                unit, s.lowQuartile, s.highQuartile, s.best, s.worst);
}

// Start-up and peak memory of the program beside the floor, with their goals.
inline void printBesideFloor(const std::vector<double>& programStart,
                             const std::vector<double>& floorStart,
                             const std::vector<double>& programPeak,
                             const std::vector<double>& floorPeak) {
    const Summary ps = summarize(programStart);
    const Summary fs = summarize(floorStart);
    print("program", ps, "ms");
    print("floor", fs, "ms");
    // Only the medians are compared, so one slow start in either series barely moves the ratio.
    std::printf("  ratio of the medians         %.2f   (goal: at most 1.25)\n\n",
                ps.median / fs.median);
    const Summary pm = summarize(programPeak);
    const Summary fm = summarize(floorPeak);
    std::printf("Peak resident memory:\n");
    print("program", pm, "MiB");
    print("floor", fm, "MiB");
    std::printf("  program - floor              %.1f MiB   (goal: at most 20 MB)\n\n",
                pm.median - fm.median);
}

}  // namespace bench
