/*
 * Keeps one real time per case while the library runs the benchmarks, then divides those times by
 * the baselines'. ReportRuns fills realTimes_ and medians_ and printRatios reads them, so it has
 * to follow RunSpecifiedBenchmarks. A baseline without a usable time makes the exit status 1.
 */
#include "bench/RatioReporter.h"

#include <cstdio>

namespace bench {

// With repetitions the median stands for the case: one repetition can catch
// the machine busy. A single run has no aggregates and stands for itself.
void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        // run_name carries no aggregate suffix, so a median lands under the same key as its
        // repetitions and replaces their time.
        const std::string name = run.run_name.str();
        // In seconds, whatever unit each case prints in.
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            realTimes_[name] = seconds;
            medians_.insert(name);
        } else if (run.run_type == Run::RT_Iteration && medians_.count(name) == 0) {
            realTimes_[name] = seconds;
        }
    }
}

bool RatioReporter::isBaseline(const std::string& name) const {
    for (const Baseline& b : baselines_)
        if (b.name == name) return true;
    return false;
}

bool RatioReporter::printRatios() const {
    bool complete = true;
    for (const Baseline& baseline : baselines_) {
        auto base = realTimes_.find(baseline.name);
        // A time of zero counts as missing too, because it is the divisor below.
        if (base == realTimes_.end() || base->second <= 0) {
            std::fprintf(stderr, "no baseline %s in this run\n", baseline.name.c_str());
            complete = false;
            continue;
        }
        // Baselines get no line even against each other. A case of 6 ms over a baseline of 2 ms
        // prints 3.00 x.
        for (const auto& [name, time] : realTimes_)
            if (!isBaseline(name) &&
                name.compare(0, baseline.casePrefix.size(), baseline.casePrefix) == 0)
                std::printf("%s: %.2f x %s%s\n", name.c_str(), time / base->second,
                            baseline.name.c_str(), medians_.count(name) ? " (medians)" : "");
    }
    return complete;
}

int runWithRatios(int argc, char** argv, const std::string& baselineName) {
    return runWithRatios(argc, argv, std::vector<Baseline>{{baselineName, ""}});
}

int runWithRatios(int argc, char** argv, std::vector<Baseline> baselines) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so anything left stops the program before a
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(baselines));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.printRatios() ? 0 : 1;
}

} // namespace bench
