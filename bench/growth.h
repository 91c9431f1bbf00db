// The soak's rule for memory: a leak grows all along the run, while memory
// that fills up and then holds (the GL driver's storage for rebuilt terrain
// lists does, within the first 25 game minutes) is a plateau. So growth is
// judged by the run's last third alone.
#ifndef CUBEGAME_BENCH_GROWTH_H
#define CUBEGAME_BENCH_GROWTH_H

#include <cstddef>
#include <vector>

// Megabytes a minute that the last third of the readings (one a minute, at
// least the last two) grows by: their least-squares slope, which one minute's
// noise moves less than it moves the difference of two readings.
inline double lastThirdSlope(const std::vector<double>& readings) {
    const size_t n = readings.size();
    if (n < 2) return 0.0;
    const size_t count = n / 3 < 2 ? 2 : n / 3;
    const size_t first = n - count;
    double meanX = 0.0, meanY = 0.0;
    for (size_t k = first; k < n; k++) {
        meanX += (double)k;
        meanY += readings[k];
    }
    meanX /= (double)count;
    meanY /= (double)count;
    double sxy = 0.0, sxx = 0.0;
    for (size_t k = first; k < n; k++) {
        sxy += ((double)k - meanX) * (readings[k] - meanY);
        sxx += ((double)k - meanX) * ((double)k - meanX);
    }
    return sxy / sxx;
}

// Whether the readings still grow at the end: at the last third's rate,
// the whole run would have grown by more than `limit` (a fraction) of the
// first reading.
inline bool stillGrowing(const std::vector<double>& readings, double limit) {
    if (readings.size() < 2) return false;
    return lastThirdSlope(readings) * (double)(readings.size() - 1) > limit * readings.front();
}

#endif
