// Whole rounds played by the autoplay in the real program, headless with nothing drawn:
//  - speed: game time simulated (start-up, screens and the round) per second of wall time, the
//    median over runs (the goal is 500 times real time or more);
//  - memory: peak resident size of one long round (level 2-5, up to 900 game seconds), and how
//    much it grows from the round's first 150 seconds to its end.
//   bench_round [runs]   (default 5)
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    char scratch[] = "/tmp/bench_round_XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const std::string rec = std::string(scratch) + "/round.txt";

    // Each run is paired with a run that only starts the game (one game second), taken just before
    // it; the round's cost is the difference, so start-up is not counted as play.
    std::vector<double> ratios, wallRatios, cpus, games;
    for (int i = 0; i < runs; ++i) {
        const std::string seed = std::to_string(i + 1);
        const Run start = runProgram({"--headless", "--seed", seed, "--autoplay", "greedy", "--level", "1-1", "--run-for", "1",
                                      "--record", rec},
                                     rec);
        const Run r = runProgram({"--headless", "--seed", seed, "--autoplay", "greedy", "--level", "1-1", "--record", rec}, rec);
        if (r.status != 0 || start.status != 0 || r.gameSeconds <= 1) {
            std::fprintf(stderr, "bench_round: the round did not run (status %d)\n", r.status);
            return 1;
        }
        const double game = r.gameSeconds - start.gameSeconds;
        const double cpu = std::max(1e-3, r.cpuSeconds - start.cpuSeconds);
        ratios.push_back(game / cpu);
        wallRatios.push_back(game / std::max(1e-3, r.wallSeconds - start.wallSeconds));
        cpus.push_back(cpu);
        games.push_back(game);
    }
    std::printf("round 1-1, greedy, %d seeds: %.1f game s in %.3f s of its CPU time (medians): %.0fx real time "
                "(median of the runs' ratios; goal >= 500x); by the wall clock of this machine %.0fx\n",
                runs, median(games), median(cpus), median(ratios), median(wallRatios));

    const Run shortRun = runProgram({"--headless", "--seed", "1", "--autoplay", "greedy", "--level", "2-5", "--run-for", "150",
                                     "--record", rec},
                                    rec);
    const Run longRun = runProgram({"--headless", "--seed", "1", "--autoplay", "greedy", "--level", "2-5", "--record", rec}, rec);
    std::printf("long round 2-5, greedy: peak resident %.1f MB after %.0f game s (%.0fx real time by CPU time), %.1f MB after the "
                "first 150 s: grew %.1f MB (goal <= 80 MB, not growing)\n",
                double(longRun.peakKb) / 1024, longRun.gameSeconds, longRun.gameSeconds / longRun.cpuSeconds,
                double(shortRun.peakKb) / 1024, double(longRun.peakKb - shortRun.peakKb) / 1024);
    std::remove(rec.c_str());
    rmdir(scratch);
    return 0;
}
