// The exit path on a port that logs every write: a signal during a port call
// waits for the call, one during an allocation acts at once without
// allocating, a call stuck for good cannot hold the idle writes back, a
// crash idles and dies of its signal, a signal inside the idle cannot cut it
// short, a stop waits for the end of a pulse and comes back with the voltages
// off, and only the program's own timer ends a wait.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "platform/exit_path.h"
#include "tests/harness/own_group_child.h"

// The allocation functions at the end replace the library's, malloc below them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

int logFd = STDERR_FILENO;
volatile sig_atomic_t inNew = 0;
volatile sig_atomic_t signalInNew = 0;  // the next allocation raises this signal inside itself

void Log(const char* text) noexcept { LogText(logFd, text); }
void LogWrite(const char* tag, uint16_t address, uint8_t value) noexcept { LogPortWrite(logFd, tag, address, value); }

class LoggingPort : public Port {
public:
    std::function<void()> duringOut;             // runs inside the next Out, between its two log lines
    volatile sig_atomic_t raiseInSignalOut = 0;  // the next OutFromSignal raises this signal inside itself

    void Out(uint16_t address, uint8_t value) override {
        LogWrite("out", address, value);
        if (duringOut) std::exchange(duringOut, nullptr)();
        LogWrite("done", address, value);
    }
    uint8_t In(uint16_t) override { return 0xFF; }
    Result<> Reach(uint16_t) override { return {}; }
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override {
        LogWrite("sig", address, value);
        if (const int sig = raiseInSignalOut; sig != 0) {
            raiseInSignalOut = 0;
            raise(sig);
        }
    }
};

void GiveBack() noexcept { Log("given back\n"); }
void TakeBack() noexcept { Log("taken back\n"); }

// A latch write as the programs make it: data, strobe 2, then 0.
void Latch(Port& port, uint8_t value) {
    port.Out(0x378, value);
    port.Out(0x37A, 2);
    port.Out(0x37A, 0);
}

constexpr const char* IdleWrites = "sig 378=FF\nsig 37A=02\nsig 37A=00\ngiven back\n";

// The exit path on a logging port, in a test's child process; a crash there
// leaves no core file behind.
struct LoggedExit {
    explicit LoggedExit(int fd = STDERR_FILENO) {
        logFd = fd;
        rlimit noCore{};
        setrlimit(RLIMIT_CORE, &noCore);
    }
    LoggingPort inner;
    GuardedPort port{inner};
    ExitPath path{port, {GiveBack, TakeBack}};
};

TEST(ExitPathDeathTest, ASignalDuringAPortCallWaitsForItsEnd) {
    EXPECT_EXIT(
        {
            LoggedExit c;
            Latch(c.port, 0x2F);
            c.inner.duringOut = [] { kill(getpid(), SIGTERM); };
            c.port.Out(0x378, 0x0F);
            Log("not reached\n");
        },
        ::testing::ExitedWithCode(128 + SIGTERM), std::string("out 378=0F\ndone 378=0F\n") + IdleWrites + "$");
}

// Any allocation inside another, as a handler that allocated would make one.
TEST(ExitPathDeathTest, ASignalDuringAnAllocationEndsWithoutAllocating) {
    for (int sig : {SIGINT, SIGQUIT, SIGUSR1, SIGPIPE}) {
        EXPECT_EXIT(
            {
                LoggedExit c;
                Latch(c.port, 0x0F);
                signalInNew = sig;
                std::string* s = new std::string(100, 'x');
                delete s;
                Log("not reached\n");
            },
            ::testing::ExitedWithCode(128 + sig), std::string("done 37A=00\n") + IdleWrites + "$")
            << sig;
    }
}

// A call that never ends (a backend waiting on a lock that another process
// keeps): the exit waits about a second, then writes the idle state anyway.
TEST(ExitPathDeathTest, ACallStuckForGoodCannotHoldTheExitBack) {
    EXPECT_EXIT(
        {
            LoggedExit c;
            Latch(c.port, 0x2F);
            c.inner.duringOut = [] {
                kill(getpid(), SIGHUP);
                const time_t end = time(nullptr) + 10;
                while (time(nullptr) < end) pause();
            };
            c.port.Out(0x378, 0x0F);
        },
        ::testing::ExitedWithCode(128 + SIGHUP), std::string("out 378=0F\n") + IdleWrites + "$");
}

TEST(ExitPathDeathTest, ACrashIdlesAndDiesOfItsSignal) {
    for (int sig : {SIGABRT, SIGILL}) {
        EXPECT_EXIT(
            {
                LoggedExit c;
                Latch(c.port, 0x0F);
                c.inner.duringOut = [sig] { raise(sig); };  // in the middle of a port call
                c.port.Out(0x378, 0x2F);
            },
            ::testing::KilledBySignal(sig), std::string("out 378=2F\n") + IdleWrites + "$")
            << sig;
    }
}

// A crash signal that comes while an ending signal idles the lines waits for
// the idle to be whole; the end is the first signal's.
TEST(ExitPathDeathTest, ACrashSignalInsideTheIdleCannotCutItShort) {
    const struct {
        int ending, crash;
    } cases[] = {{SIGTERM, SIGABRT}, {SIGHUP, SIGBUS}, {SIGUSR1, SIGFPE}, {SIGINT, SIGSEGV}, {SIGQUIT, SIGILL}};
    for (const auto& k : cases) {
        EXPECT_EXIT(
            {
                LoggedExit c;
                Latch(c.port, 0x0F);                 // in a pulse: the PROM enabled, both voltages on
                c.inner.raiseInSignalOut = k.crash;  // inside the first idle write
                kill(getpid(), k.ending);
                Log("not reached\n");
            },
            ::testing::ExitedWithCode(128 + k.ending), std::string("done 37A=00\n") + IdleWrites + "$")
            << k.ending << " then " << k.crash;
    }
}

// An unexpected error's end idles the lines with the other signals held off;
// a crash inside those writes, sent or of their own making, idles once more
// and dies of its signal.
TEST(ExitPathDeathTest, ACrashInsideTheIdleOfAnUnexpectedEndStillIdles) {
    const struct {
        const char* how;
        std::function<void()> crash;
        int sig;
    } cases[] = {{"sent", [] { raise(SIGABRT); }, SIGABRT}, {"a fault", [] { __builtin_trap(); }, SIGILL}};
    for (const auto& k : cases) {
        EXPECT_EXIT(
            {
                LoggedExit c;
                Latch(c.port, 0x0F);
                c.inner.duringOut = k.crash;  // inside the first idle write
                if (ExitPath::EndNow()) Log("ended\n");
                Log("not reached\n");
            },
            ::testing::KilledBySignal(k.sig), std::string("done 37A=00\nout 378=FF\n") + IdleWrites + "$")
            << k.how;
    }
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ExitPathStop, WaitsForThePulseThenStopsIdleAndComesBackWithoutVoltages) {
    const ChildRun run = RunInOwnGroup([](int fd) {
        LoggedExit c(fd);
        Latch(c.port, 0x0F);  // in a pulse: the PROM enabled, both voltages on
        kill(getpid(), SIGTSTP);
        Log("pulse goes on\n");
        Latch(c.port, 0x2F);  // the pulse ends: the stop comes at this call's end
        Latch(c.port, 0xEF);
    });
    EXPECT_EQ(run.stops, 1);
    EXPECT_TRUE(run.Exited(0)) << run.status;
    EXPECT_EQ(run.log,
              "out 378=0F\ndone 378=0F\nout 37A=02\ndone 37A=02\nout 37A=00\ndone 37A=00\n"
              "pulse goes on\n"
              "out 378=2F\ndone 378=2F\nout 37A=02\ndone 37A=02\n" +
                  std::string(IdleWrites) +
                  // back: the latch as it was (PROM disabled, pin 14 low) with both voltages off,
                  // then the registers as they were, the strobe high
                  "sig 378=EF\nsig 37A=02\nsig 37A=00\nsig 378=EF\nsig 37A=02\ntaken back\n"
                  "out 37A=00\ndone 37A=00\n"
                  "out 378=EF\ndone 378=EF\nout 37A=02\ndone 37A=02\nout 37A=00\ndone 37A=00\n");
}

// As the voltage check holds 17 V at its prompt: data written, strobe left high.
TEST(ExitPathStop, AStopWhileNoPulseRunsHappensAtOnce) {
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        const ChildRun run = RunInOwnGroup([sig](int fd) {
            LoggedExit c(fd);
            c.port.Out(0x378, 0xBF);
            c.port.Out(0x37A, 0x02);
            kill(getpid(), sig);
            Log("after\n");
        });
        EXPECT_EQ(run.stops, 1) << sig;
        EXPECT_TRUE(run.Exited(0)) << sig << " " << run.status;
        // Back with both voltages off, on the latch and on the data lines its strobe opens.
        EXPECT_EQ(
            run.log.substr(run.log.find("done 37A=02\n") + 12),
            std::string(IdleWrites) + "sig 378=FF\nsig 37A=02\nsig 37A=00\nsig 378=FF\nsig 37A=02\ntaken back\nafter\n")
            << sig;
    }
}

// A pulse that never ends holds a stop back only until the wait timer fires.
TEST(ExitPathStop, APulseThatNeverEndsHoldsAStopBackOnlyForAWhile) {
    const ChildRun run = RunInOwnGroup([](int fd) {
        LoggedExit c(fd);
        Latch(c.port, 0x0F);
        const exitgate::PulseScope pulse;
        kill(getpid(), SIGTSTP);
        Log("kept\n");
        pause();  // returns once the timer's stop has run
        Log("pulse goes on\n");
    });
    EXPECT_EQ(run.stops, 1);
    EXPECT_TRUE(run.Exited(0)) << run.status;
    EXPECT_TRUE(EndsWith(run.log,
                         "done 37A=00\nkept\n" + std::string(IdleWrites) +
                             "sig 378=CF\nsig 37A=02\nsig 37A=00\nsig 378=0F\ntaken back\npulse goes on\n"))
        << run.log;
}

// SIGALRM from another process ends the program like every ending signal,
// also while a stop waits for a pulse; it cannot pass for the wait timer.
TEST(ExitPathStop, AnOutsideAlarmEndsTheProgramEvenWhileAStopWaits) {
    const struct {
        bool inACall;
        const char* beforeIdle;
    } cases[] = {{false, "done 37A=00\n"}, {true, "out 378=2F\ndone 378=2F\n"}};
    for (const auto& c : cases) {
        const ChildRun run = RunInOwnGroup([&c](int fd) {
            LoggedExit child(fd);
            const exitgate::PulseScope pulse;
            Latch(child.port, 0x0F);
            kill(getpid(), SIGTSTP);  // kept: a pulse is under way, the wait timer runs
            if (c.inACall)
                child.inner.duringOut = [] { kill(getpid(), SIGALRM); };
            else
                kill(getpid(), SIGALRM);
            Latch(child.port, 0x2F);
            Log("not reached\n");
        });
        EXPECT_EQ(run.stops, 0) << c.inACall;
        EXPECT_TRUE(run.Exited(128 + SIGALRM)) << c.inACall << " " << run.status;
        EXPECT_TRUE(EndsWith(run.log, c.beforeIdle + std::string(IdleWrites))) << c.inACall << "\n" << run.log;
    }
}

// The wait timer's signal comes late when it fell due while the signals were
// blocked, after the stop it was set for already ran: it is dropped.
TEST(ExitPathStop, AWaitTimerThatFiresLateIsDropped) {
    const ChildRun run = RunInOwnGroup([](int fd) {
        LoggedExit c(fd);
        sigset_t alarmOnly;
        sigemptyset(&alarmOnly);
        sigaddset(&alarmOnly, SIGALRM);
        c.inner.duringOut = [&alarmOnly] {
            pthread_sigmask(SIG_BLOCK, &alarmOnly, nullptr);
            kill(getpid(), SIGTSTP);  // kept until this call ends; the wait timer runs
            for (int i = 0; i < 500; ++i) {
                sigset_t pending;
                sigpending(&pending);
                if (sigismember(&pending, SIGALRM)) break;
                usleep(10000);
            }
        };
        c.port.Out(0x378, 0xFF);  // the stop comes at the end of this call
        pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
        Log("goes on\n");
    });
    EXPECT_EQ(run.stops, 1);
    EXPECT_TRUE(run.Exited(0)) << run.status;
    EXPECT_TRUE(EndsWith(run.log, "taken back\ngoes on\n")) << run.log;
}

}  // namespace

// Allocations that watch for one inside another.
void* operator new(std::size_t n) {
    if (inNew) {
        Log("allocation inside an allocation\n");
        _exit(99);
    }
    inNew = 1;
    if (signalInNew != 0) {
        const int sig = signalInNew;
        signalInNew = 0;
        kill(getpid(), sig);
    }
    void* p = std::malloc(n != 0 ? n : 1);
    inNew = 0;
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
