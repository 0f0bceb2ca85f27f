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
    const double rank = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(rank);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double weight = rank - static_cast<double>(below);
    return sorted[below] * (1 - weight) + sorted[above] * weight;
}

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

}  // namespace bench
