#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdint>
#include <random>
#include <vector>

namespace orvane::test {

// The seeds a randomised test runs: ORVANE_SOAK_SEED names one seed ("7"), a
// range ("1-200") or "random"; unset, the test's own defaults.
inline std::vector<uint32_t> soakSeeds(const std::vector<uint32_t> &defaults)
{
    const QByteArray env = qgetenv("ORVANE_SOAK_SEED");
    if (env.isEmpty())
        return defaults;
    if (env == "random")
        return {std::random_device {}()};
    const QList<QByteArray> bounds = env.split('-');
    if (bounds.size() == 2) {
        std::vector<uint32_t> seeds;
        for (uint32_t s = bounds[0].toUInt(); s <= bounds[1].toUInt(); ++s)
            seeds.push_back(s);
        return seeds;
    }
    return {env.toUInt()};
}

// Steps per seed: ORVANE_SOAK_STEPS, or the test's own default.
inline int soakSteps(int defaultSteps)
{
    const QByteArray env = qgetenv("ORVANE_SOAK_STEPS");
    return env.isEmpty() ? defaultSteps : env.toInt();
}

} // namespace orvane::test
