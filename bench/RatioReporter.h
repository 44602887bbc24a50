// Prints each benchmark's time as a ratio to a baseline measured in the same
// run, so a result reads the same on a fast machine and a slow one.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

// A case that others are measured against: those whose names start with
// casePrefix (every case for an empty one).
struct Baseline {
    std::string name;
    std::string casePrefix;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Baseline> baselines) : baselines_(std::move(baselines)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    // Writes "name: N.NN x baseline" for every case and each baseline it has,
    // from the medians when the run has repetitions; false when a baseline
    // is missing.
    bool printRatios() const;

private:
    bool isBaseline(const std::string& name) const;

    std::vector<Baseline> baselines_;
    std::map<std::string, double> realTimes_;
    std::set<std::string> medians_; // cases whose time is their median
};

// Runs the program's benchmarks and prints their ratios to the named one.
int runWithRatios(int argc, char** argv, const std::string& baselineName);
// The same against several baselines, each for its own cases.
int runWithRatios(int argc, char** argv, std::vector<Baseline> baselines);

} // namespace bench
