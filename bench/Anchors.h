#pragma once
// The side-by-side summary of a benchmark program: each of our runs beside its anchor (the standard
// container, Qt class or raw path doing the same work in the same program run), with the time per
// iteration of both and their ratio. A pair names its runs by the start of their names (the
// function name, or the function name with its argument: "BM_LiveChanges/1000"); with repetitions,
// the fastest repetition of each counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct AnchorPair {
    const char* ours;
    const char* anchor;
};

class AnchorReporter : public benchmark::ConsoleReporter {
public:
    explicit AnchorReporter(std::vector<AnchorPair> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [at, inserted] = seconds_.emplace(run.benchmark_name(), seconds);
            if (!inserted && seconds < at->second)
                at->second = seconds;
        }
    }

    // Prints every pair whose two runs both ran (a filter may have left one out).
    void PrintRatios() const
    {
        std::printf("\nbeside the anchors, time per iteration (fastest repetition), ratio = ours / anchor\n");
        for (const AnchorPair& pair : pairs_) {
            const double ours = SecondsPerIteration(pair.ours);
            const double anchor = SecondsPerIteration(pair.anchor);
            if (ours <= 0 || anchor <= 0)
                continue;
            std::printf("%-44s %12s  beside %-36s %12s  ratio %6.2f\n", pair.ours, Text(ours).c_str(), pair.anchor,
                        Text(anchor).c_str(), ours / anchor);
        }
        std::fflush(stdout);
    }

    // The fastest time per iteration of the run the name starts; 0 when it did not run.
    double SecondsPerIteration(const std::string& prefix) const
    {
        for (const auto& [name, seconds] : seconds_)
            if (name.compare(0, prefix.size(), prefix) == 0 &&
                (name.size() == prefix.size() || name[prefix.size()] == '/'))
                return seconds;
        return 0;
    }

private:
    static std::string Text(double seconds)
    {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
        return text;
    }

    std::vector<AnchorPair> pairs_;
    std::map<std::string, double> seconds_;
};

// The body of a benchmark program's main: runs the selected benchmarks, then the ratios.
inline int RunBesideAnchors(int argc, char** argv, std::vector<AnchorPair> pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    AnchorReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
