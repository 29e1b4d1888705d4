// Whole rounds played by the autoplay in the real program, headless with rendering off:
//  - speed: game seconds simulated per second of the program's own CPU time (the goal is 500
//    times real time or more). Each slice runs the program three times in a row: once only
//    starting the game (one game second), once playing rounds with --no-render, once playing the
//    same rounds with every frame's scene still walked and its quads built and dropped (what a
//    headless run does without --no-render). A run's cost is its difference from the start-only
//    run of its slice, so start-up is not counted as play; the figure is the median of the
//    slices' ratios, with their spread;
//  - drawn: the same, one round a run with every frame drawn offscreen (--draw-all), as a window
//    would draw it: what the software renderer costs over a whole round;
//  - memory: peak resident size over a long autoplay session (level 2-5, round after round),
//    against the peak after its first round.
//   bench_round [slices [drawn slices]]   (default 7 and 3)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

struct Run {
    double wallSeconds = 0;
    double cpuSeconds = 0;  // the program's own user and system time: on a shared machine the wall clock
                            // mostly measures the neighbours
    double gameSeconds = 0;  // the frame the run stopped on
    long peakKb = 0;
    int status = -1;
};

Run runProgram(const std::vector<std::string>& args, const std::string& recordPath) {
    Run r;
    const auto t0 = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        static std::string program = CAIRNFOLDS_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKb = usage.ru_maxrss;
    r.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::ifstream rec(recordPath);
    for (std::string line; std::getline(rec, line);) {
        double t = 0;
        char verb[16] = {};
        if (std::sscanf(line.c_str(), "at %lf %15s", &t, verb) == 2 && std::string(verb) == "quit") r.gameSeconds = t;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int slices = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int drawnSlices = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
    char scratch[] = "/tmp/bench_round_XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const std::string rec = std::string(scratch) + "/round.txt";
    const std::vector<std::string> play = {"--headless", "--autoplay", "greedy", "--level", "2-5", "--record", rec};
    auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return args;
    };

    std::vector<double> ratios, walkedRatios, cpus, games;
    for (int i = 0; i < slices; ++i) {
        const std::string seed = std::to_string(i + 1);
        const Run start = runProgram(with(play, {"--seed", seed, "--run-for", "1"}), rec);
        const Run r = runProgram(with(play, {"--seed", seed, "--rounds", "3", "--no-render"}), rec);
        const Run walked = runProgram(with(play, {"--seed", seed, "--rounds", "3"}), rec);
        if (r.status != 0 || walked.status != 0 || start.status != 0 || r.gameSeconds <= 1) {
            std::fprintf(stderr, "bench_round: the rounds did not run (status %d, %d, %d)\n", start.status, r.status, walked.status);
            return 1;
        }
        const double game = r.gameSeconds - start.gameSeconds;
        const double cpu = std::max(1e-3, r.cpuSeconds - start.cpuSeconds);
        ratios.push_back(game / cpu);
        walkedRatios.push_back((walked.gameSeconds - start.gameSeconds) / std::max(1e-3, walked.cpuSeconds - start.cpuSeconds));
        cpus.push_back(cpu);
        games.push_back(game);
    }
    auto spread = [](const std::vector<double>& v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f..%.0f", *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
        return std::string(buf);
    };
    std::printf("rounds of 2-5, greedy, 3 a run, %d slices: %.1f game s in %.3f s of CPU time (medians): %.0fx real time "
                "(median of the slices' ratios, %s; goal >= 500x); frames walked as drawing does: %.0fx (%s)\n",
                slices, bench::median(games), bench::median(cpus), bench::median(ratios), spread(ratios).c_str(), bench::median(walkedRatios),
                spread(walkedRatios).c_str());

    if (drawnSlices > 0) {
        std::vector<double> drawnRatios, drawnGames, drawnCpus;
        for (int i = 0; i < drawnSlices; ++i) {
            const std::string seed = std::to_string(i + 1);
            const Run start = runProgram(with(play, {"--seed", seed, "--run-for", "1", "--draw-all"}), rec);
            const Run drawn = runProgram(with(play, {"--seed", seed, "--rounds", "1", "--draw-all"}), rec);
            if (start.status != 0 || drawn.status != 0 || drawn.gameSeconds <= 1) {
                std::fprintf(stderr, "bench_round: the drawn round did not run (status %d, %d)\n", start.status, drawn.status);
                return 1;
            }
            const double game = drawn.gameSeconds - start.gameSeconds;
            const double cpu = std::max(1e-3, drawn.cpuSeconds - start.cpuSeconds);
            drawnRatios.push_back(game / cpu);
            drawnGames.push_back(game);
            drawnCpus.push_back(cpu);
        }
        std::printf("a round of 2-5, greedy, every frame drawn offscreen at 480 x 800 (--draw-all), %d slices: %.1f game s "
                    "in %.2f s of CPU time (medians): %.2fx real time (median of the slices' ratios, %.2f..%.2f; goal >= 2.7x, "
                    "three times the 0.90x of SDL's triangles)\n",
                    drawnSlices, bench::median(drawnGames), bench::median(drawnCpus), bench::median(drawnRatios),
                    *std::min_element(drawnRatios.begin(), drawnRatios.end()),
                    *std::max_element(drawnRatios.begin(), drawnRatios.end()));
    }

    const Run first = runProgram(with(play, {"--seed", "1", "--rounds", "1", "--no-render"}), rec);
    const Run session = runProgram(with(play, {"--seed", "1", "--rounds", "12", "--no-render"}), rec);
    std::printf("autoplay session on 2-5, greedy: peak resident %.1f MB over 12 rounds (%.0f game s), %.1f MB after the "
                "first: grew %.1f MB (goal <= 80 MB, not growing)\n",
                double(session.peakKb) / 1024, session.gameSeconds, double(first.peakKb) / 1024,
                double(session.peakKb - first.peakKb) / 1024);
    std::remove(rec.c_str());
    rmdir(scratch);
    return 0;
}
