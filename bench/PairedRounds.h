#pragma once
// Times of our side and of its anchor taken in turns, one pair a round, so that both see
// the same load of the machine; reported as min/median/max of each and of their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

class PairedRounds
{
public:
    void Add(double oursMs, double anchorMs)
    {
        m_ours.push_back(oursMs);
        m_anchor.push_back(anchorMs);
        m_ratio.push_back(oursMs / anchorMs);
    }

    // Counters ours_ms_*, anchor_ms_* and ratio_* (min, med, max).
    void Report(benchmark::State &state) const
    {
        Put(state, "ours_ms", m_ours);
        Put(state, "anchor_ms", m_anchor);
        Put(state, "ratio", m_ratio);
    }

private:
    static void Put(benchmark::State &state, const std::string &name, std::vector<double> v)
    {
        if (v.empty())
            return;
        std::sort(v.begin(), v.end());
        state.counters[name + "_min"] = v.front();
        state.counters[name + "_med"] = v[v.size() / 2];
        state.counters[name + "_max"] = v.back();
    }

    std::vector<double> m_ours, m_anchor, m_ratio;
};
