#include "bench/RatioReporter.h"

#include <cstdio>

namespace bench {

// With repetitions the median stands for the case: one repetition can catch
// the machine busy. A single run has no aggregates and stands for itself.
void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const std::string name = run.run_name.str();
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            realTimes_[name] = run.GetAdjustedRealTime();
            medians_.insert(name);
        } else if (run.run_type == Run::RT_Iteration && medians_.count(name) == 0) {
            realTimes_[name] = run.GetAdjustedRealTime();
        }
    }
}

bool RatioReporter::printRatios() const {
    auto base = realTimes_.find(baseline_);
    if (base == realTimes_.end() || base->second <= 0) {
        std::fprintf(stderr, "no baseline %s in this run\n", baseline_.c_str());
        return false;
    }
    for (const auto& [name, time] : realTimes_)
        if (name != baseline_)
            std::printf("%s: %.2f x %s%s\n", name.c_str(), time / base->second, baseline_.c_str(),
                        medians_.count(name) ? " (medians)" : "");
    return true;
}

int runWithRatios(int argc, char** argv, const std::string& baselineName) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(baselineName);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.printRatios() ? 0 : 1;
}

} // namespace bench
