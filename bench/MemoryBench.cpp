// Resident memory of the real program over a long autoplay session, round after round: the
// program prints a line as each round ends, and its resident size is read from /proc right then.
// Prints the size at every round, the peak, and how much the later rounds grew over the early
// ones (the first rounds fill caches and the allocator's pools, so growth is measured after them).
//   bench_memory [rounds [level [strategy]]]   (default 100 rounds of 2-5, lookahead; level
//                                               "all" plays the levels in order)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

// VmRSS and VmHWM of the process, in kB (0 when it has gone).
void readResident(pid_t pid, long* rssKb, long* peakKb) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    *rssKb = *peakKb = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) *rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) *peakKb = std::atol(line.c_str() + 6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string level = argc > 2 ? argv[2] : "2-5";
    const std::string strategy = argc > 3 ? argv[3] : "lookahead";
    if (rounds < 20) {
        std::fprintf(stderr, "bench_memory: rounds must be 20 or more (early and late rounds are compared), not '%s'\n",
                     argv[1]);
        return 2;
    }
    std::vector<std::string> args = {CAIRNFOLDS_PROGRAM, "--headless", "--seed", "1", "--autoplay", strategy,
                                     "--rounds", std::to_string(rounds)};
    if (level != "all") args.insert(args.end(), {"--level", level});

    int out[2];
    if (pipe(out) != 0) return 1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // Its log lines are not the figures; its exit status says whether the session ran.
        if (FILE* quiet = std::freopen("/dev/null", "w", stderr); !quiet) _exit(127);
        close(out[0]);
        close(out[1]);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argvOut;
        for (std::string& a : args) argvOut.push_back(a.data());
        argvOut.push_back(nullptr);
        execv(argvOut[0], argvOut.data());
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");

    std::vector<double> rssMb;
    long peakKb = 0;
    char buf[1024];
    std::printf("resident MB after each round (%s, %s):\n", level.c_str(), strategy.c_str());
    while (std::fgets(buf, sizeof buf, lines)) {
        // The autoplay says "round N, level P-L, ..." as a round ends and flushes at once.
        if (std::strncmp(buf, "round ", 6) != 0) continue;
        long rss = 0, hwm = 0;
        readResident(pid, &rss, &hwm);
        if (rss == 0) break;
        peakKb = std::max(peakKb, hwm);
        rssMb.push_back(double(rss) / 1024);
        std::printf("%6.1f%s", rssMb.back(), rssMb.size() % 10 == 0 ? "\n" : "");
        std::fflush(stdout);
    }
    std::fclose(lines);
    int status = 0;
    waitpid(pid, &status, 0);
    if (rssMb.size() % 10) std::printf("\n");
    const int played = int(rssMb.size());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || played < rounds) {
        std::fprintf(stderr, "bench_memory: the session ended after %d of %d rounds (exit status %d)\n", played, rounds,
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (played < 20) return 1;
    }
    // Rounds 6-15 against the last ten; medians, as one round may briefly hold more.
    const std::vector<double> early(rssMb.begin() + 5, rssMb.begin() + 15), late(rssMb.end() - 10, rssMb.end());
    const double grew = bench::median(late) - bench::median(early);
    std::printf("%d rounds: peak resident %.1f MB; median of rounds 6-15 %.1f MB, of the last ten %.1f MB: grew %.2f MB "
                "(%.1f kB a round) (goal: peak <= 80 MB, not growing)\n",
                played, double(peakKb) / 1024, bench::median(early), bench::median(late), grew,
                grew * 1024 / double(played - 15));
    return 0;
}
