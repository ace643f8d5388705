// SPDX-License-Identifier: Apache-2.0
// Medians and ranges of the benchmarks' runs.
#include "bench/runfigures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillon::bench {

// Collects a benchmark's values by figure name and prints each figure as its median and range.
// Values enter through RunFigures::add or addRatio, which find or create the Samples of that name;
// print and printGoal then read the statistics, which are worked out anew from the stored values
// at each call.
int runsOption(int argc, char **argv, int fallback)
{
    // Stops one short of the end, so a trailing `--runs` without a number is ignored. Text that is
    // no number reads as 0 and becomes one run.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return std::max(1, fallback);
}

double Samples::median() const
{
    if (m_values.empty())
        return 0;
    // Sorts a copy, so the values stay in the order of the runs.
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    // Of 1, 2, 3 and 10, `middle` is 2 and the result (2 + 3) / 2 = 2.5; of three values it is 1,
    // the second one.
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double Samples::min() const
{
    return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end());
}

double Samples::max() const
{
    return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
}

std::string Samples::text(int decimals) const
{
    if (m_values.empty())
        return "-";
    char buffer[96];
    if (m_values.size() == 1)
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, median());
    else
        std::snprintf(buffer, sizeof buffer, "%.*f [%.*f-%.*f]", decimals, median(), decimals,
                      min(), decimals, max());
    return buffer;
}

Samples &RunFigures::operator[](const std::string &name)
{
    for (auto &[key, samples] : m_figures) {
        if (key == name)
            return samples;
    }
    // Growing the vector can move its elements, so a reference returned earlier must not be used
    // after a new name is added.
    m_figures.emplace_back(name, Samples());
    return m_figures.back().second;
}

const Samples &RunFigures::at(const std::string &name) const
{
    // Static, so the reference returned for an unknown name stays valid.
    static const Samples none;
    for (const auto &[key, samples] : m_figures) {
        if (key == name)
            return samples;
    }
    return none;
}

void RunFigures::add(const std::string &name, double value, int decimals)
{
    Samples &samples = (*this)[name];
    if (samples.empty())
        samples.decimals = decimals;
    samples.add(value);
}

void RunFigures::addRatio(const std::string &name, double a, double b)
{
    if (b != 0)
        add(name, a / b, 2);
}

void RunFigures::print(const char *indent) const
{
    size_t width = 0;
    for (const auto &figure : m_figures)
        width = std::max(width, figure.first.size());
    for (const auto &[name, samples] : m_figures)
        std::printf("%s%-*s  %s\n", indent, int(width), name.c_str(), samples.text().c_str());
}

bool printGoal(const std::string &what, const Samples &figure, double limit, const char *unit,
               int decimals)
{
    if (figure.empty()) {
        std::printf("goal: %s at most %.*f%s: NOT MEASURED\n", what.c_str(), decimals, limit, unit);
        return false;
    }
    // Compares the unrounded median, and equality meets the goal. A median of 2.004 against a
    // limit of 2 prints as 2.00 and is still missed.
    const bool met = figure.median() <= limit;
    std::printf("goal: %s at most %.*f%s: median %.*f%s [%.*f-%.*f]  %s\n", what.c_str(), decimals,
                limit, unit, decimals, figure.median(), unit, decimals, figure.min(), decimals,
                figure.max(), met ? "met" : "MISSED");
    return met;
}

void printRunsNote(int runs)
{
    std::printf("%d run%s; each figure is the median [least-greatest] of the runs, a ratio the "
                "median of the runs' own ratios\n",
                runs, runs == 1 ? "" : "s");
}

} // namespace quillon::bench
