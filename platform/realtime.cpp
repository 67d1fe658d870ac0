#include "platform/realtime.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Low among real-time priorities: above every normal process, below the
// kernel's interrupt threads.
constexpr int FifoPriority = 10;
// CPU time without a blocking call after which the watchdog acts; far above
// the longest pulse (2 x 32767 passes) and the breathing interval.
constexpr rlim_t WatchdogMicros = 1'000'000;
// A nap of a few microseconds may end before the kernel counts it as a
// sleep, and then the watchdog's count goes on; 100 us is counted reliably
// and costs 0.1 % of the time.
constexpr long long BreatheEveryNs = 100'000'000;
constexpr long BreatheSleepNs = 100'000;
// With more runnable tasks than CPUs, one starves beside us, and the kernel
// gives a starved normal task its share (50 ms a second) even against
// real-time ones, in one piece, in the middle of a pulse if it must. So
// between pulses the burn goes on on the next CPU: the task that waited gets
// this one, and none waits long enough for the kernel to step in. With one
// CPU to run on, it naps a little more than that share instead.
constexpr bool CrowdedMoveOn = true;
constexpr double CrowdedShare = 0.06;

// The CPUs the section may run on, and where it runs now (moveOn).
cpu_set_t allowedCpus;
bool cpusKnown = false;
bool cpuMoved = false;
int cpuAt = -1;

// Goes on on the next allowed CPU: the task that waited for this one gets
// it, and the one on the next CPU waits only until we move again. False
// when there is no other CPU to go to.
bool MoveToNextCpu() {
    if (!cpusKnown || CPU_COUNT(&allowedCpus) < 2) return false;
    int next = cpuAt;
    do {
        next = (next + 1) % CPU_SETSIZE;
    } while (!CPU_ISSET(next, &allowedCpus));
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(next, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return false;
    cpuAt = next;
    cpuMoved = true;
    return true;
}

int depth = 0;
volatile sig_atomic_t demoted = 0;
struct sigaction oldXcpu;

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// The watchdog's signal: a loop that never blocks has run away; go back to
// normal scheduling rather than hold a CPU (or be killed with the
// programming voltages on).
void OnCpuLimit(int) {
    sched_param p{};
    p.sched_priority = 0;
    sched_setscheduler(0, SCHED_OTHER, &p);
    demoted = 1;
}

// More tasks ready to run than there are CPUs (ourselves included).
bool Crowded() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return false;
    double load1 = 0, load5 = 0, load15 = 0;
    int running = 0, total = 0;
    const bool read = std::fscanf(f, "%lf %lf %lf %d/%d", &load1, &load5, &load15, &running, &total) == 5;
    std::fclose(f);
    return read && running > sysconf(_SC_NPROCESSORS_ONLN);
}

void PrefaultStack() {
    volatile char area[64 * 1024];
    for (size_t i = 0; i < sizeof area; i += 4096) area[i] = 0;
}

}  // namespace

BreathePlan DefaultBreathePlan() { return {BreatheEveryNs, BreatheSleepNs, CrowdedShare, CrowdedMoveOn}; }

RealtimeSection::RealtimeSection(const RealtimePlan& plan) : breathe_(plan.breathe) {
    if (depth++ > 0) return;
    active_ = true;
    if (!plan.allowed) return;

    oldPolicy_ = sched_getscheduler(0);
    sched_param old{};
    if (oldPolicy_ < 0 || sched_getparam(0, &old) != 0) return;
    oldPriority_ = old.sched_priority;
    if (oldPolicy_ == SCHED_FIFO || oldPolicy_ == SCHED_RR) return;  // someone else chose

    // No real time without the watchdog.
    rlimit rt{};
    if (getrlimit(RLIMIT_RTTIME, &rt) != 0) return;
    oldRtSoft_ = rt.rlim_cur;
    rlimit mine = rt;
    mine.rlim_cur = (rt.rlim_max == RLIM_INFINITY || rt.rlim_max > WatchdogMicros) ? WatchdogMicros : rt.rlim_max;
    if (setrlimit(RLIMIT_RTTIME, &mine) != 0) return;
    rlimitSet_ = true;

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnCpuLimit;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGXCPU, &sa, &oldXcpu) != 0) return;
    handlerSet_ = true;

    demoted = 0;
    sched_param p{};
    p.sched_priority = FifoPriority;
    if (sched_setscheduler(0, SCHED_FIFO, &p) != 0) return;  // not permitted: go on as we are
    raised_ = true;

    // Locked pages cannot fault during a pulse. Without the right to lock
    // every future page, lock what is there only, so that a later allocation
    // never fails on the lock limit.
    rlimit ml{};
    const bool lockFuture = geteuid() == 0 || (getrlimit(RLIMIT_MEMLOCK, &ml) == 0 && ml.rlim_cur == RLIM_INFINITY);
    PrefaultStack();
    if (mlockall(lockFuture ? MCL_CURRENT | MCL_FUTURE : MCL_CURRENT) == 0) locked_ = true;
    cpusKnown = sched_getaffinity(0, sizeof allowedCpus, &allowedCpus) == 0;
    cpuMoved = false;
    cpuAt = sched_getcpu();
    lastBlockNs_ = MonotonicNs() - breathe_.everyNs;  // the first Breathe naps
    Breathe();
}

RealtimeSection::~RealtimeSection() {
    --depth;
    if (!active_) return;
    if (locked_) munlockall();
    if (cpuMoved) sched_setaffinity(0, sizeof allowedCpus, &allowedCpus);
    if (raised_) {
        sched_param old{};
        old.sched_priority = oldPriority_;
        sched_setscheduler(0, oldPolicy_, &old);
    }
    if (handlerSet_) sigaction(SIGXCPU, &oldXcpu, nullptr);
    if (rlimitSet_) {
        rlimit rt{};
        if (getrlimit(RLIMIT_RTTIME, &rt) == 0) {
            rt.rlim_cur = oldRtSoft_;
            setrlimit(RLIMIT_RTTIME, &rt);
        }
    }
}

bool RealtimeSection::Raised() const { return raised_ && !demoted; }

void RealtimeSection::Breathe() {
    if (!Raised()) return;
    const long long now = MonotonicNs();
    const long long since = std::min(now - lastBlockNs_, 1'000'000'000LL);
    if (since < breathe_.everyNs) return;
    long napNs = breathe_.napNs;
    if (Crowded() && !(breathe_.moveOn && MoveToNextCpu())) {
        napNs = std::max(napNs, static_cast<long>(breathe_.crowdedShare * static_cast<double>(since)));
    }
    timespec nap{napNs / 1'000'000'000, napNs % 1'000'000'000};
    nanosleep(&nap, nullptr);
    lastBlockNs_ = MonotonicNs();
}
