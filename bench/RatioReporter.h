// Prints each benchmark's time as a ratio to a baseline measured in the same
// run, so a result reads the same on a fast machine and a slow one.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string baselineName) : baseline_(std::move(baselineName)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    // Writes "name: N.NN x baseline" for every case, from the medians when the
    // run has repetitions; false without a baseline.
    bool printRatios() const;

private:
    std::string baseline_;
    std::map<std::string, double> realTimes_;
    std::set<std::string> medians_; // cases whose time is their median
};

// Runs the program's benchmarks and prints their ratios to the named one.
int runWithRatios(int argc, char** argv, const std::string& baselineName);

} // namespace bench
