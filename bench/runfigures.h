// SPDX-License-Identifier: Apache-2.0
// Figures of several runs of a benchmark: each figure keeps every run's
// value and is printed as its median with the least and greatest value, so
// that one run a loaded machine slowed (or one lucky run) moves nothing. A
// ratio between two sides is worked out in each run, from the two sides
// measured one after the other in that run, and its median is the median of
// those per-run ratios.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillon::bench {

// The runs `--runs N` asks for, at least one; `fallback` without it.
int runsOption(int argc, char **argv, int fallback = 5);

// The values one figure took in the runs so far.
class Samples
{
public:
    void add(double value) { m_values.push_back(value); }
    // The decimals the figure is printed with.
    int decimals = 1;
    bool empty() const { return m_values.empty(); }
    int count() const { return int(m_values.size()); }
    // The middle value; of an even count, the mean of the two middle ones.
    double median() const;
    double min() const;
    double max() const;
    // "12.3 [11.0-15.2]", or "-" without values.
    std::string text(int decimals) const;
    std::string text() const { return text(decimals); }

private:
    std::vector<double> m_values;
};

// A benchmark's figures by name, printed in the order they were first
// added. Every run adds one value to each of its figures.
class RunFigures
{
public:
    Samples &operator[](const std::string &name);
    const Samples &at(const std::string &name) const; // empty Samples when never added
    // A value of this run, printed with `decimals` (those of its first
    // value count).
    void add(const std::string &name, double value, int decimals = 1);
    // `a / b` of this run, as a figure of its own with two decimals; a zero
    // `b` adds nothing.
    void addRatio(const std::string &name, double a, double b);
    // One line a figure: the name, the median and the range, in columns
    // after `indent`.
    void print(const char *indent = "  ") const;

private:
    std::vector<std::pair<std::string, Samples>> m_figures;
};

// One line against a goal of at most `limit`: what, the limit, the median
// with its range, and whether the median meets it. True when it does.
bool printGoal(const std::string &what, const Samples &figure, double limit,
               const char *unit = "x", int decimals = 2);

// The line every benchmark starts its figures with.
void printRunsNote(int runs);

} // namespace quillon::bench
