// Real-time scheduling for the stretches whose timing is the product: a
// burn and the pulse calibration. A busy loop at normal priority can lose
// whole scheduler slices on a loaded machine and stretch a 2 ms pulse; under
// SCHED_FIFO with locked memory it cannot. Where the system does not permit
// it, the section goes on at normal priority without a word.
#pragma once

// How Breathe gives time back between pulses. Measurements compare plans;
// the programs keep the default.
struct BreathePlan {
    long long everyNs;    // at most this long between two naps
    long napNs;           // the nap when no task waits for a CPU
    double crowdedShare;  // with tasks waiting: a nap of this share of the time since the last one
    bool moveOn;          // with tasks waiting: go on on the next CPU instead, when there is one
};
BreathePlan DefaultBreathePlan();

// What a section may do: measurements switch real time off or change the
// breathing to compare; the programs keep the default.
struct RealtimePlan {
    bool allowed = true;
    BreathePlan breathe = DefaultBreathePlan();
};

class RealtimeSection {
public:
    explicit RealtimeSection(const RealtimePlan& plan = RealtimePlan{});
    ~RealtimeSection();
    RealtimeSection(const RealtimeSection&) = delete;
    RealtimeSection& operator=(const RealtimeSection&) = delete;

    // Whether this section runs under SCHED_FIFO (false when not permitted,
    // when switched off, inside another section, or after the watchdog).
    bool Raised() const;
    bool MemoryLocked() const { return locked_; }

    // Between pulses, never inside one: blocks for a moment now and then, so
    // that the RLIMIT_RTTIME watchdog's count of CPU time without a blocking
    // call starts again (only a runaway loop trips the watchdog, which drops
    // the process back to normal scheduling); when tasks wait for a CPU, goes
    // on on the next one (or naps), so that none takes its share out of a pulse.
    void Breathe();

private:
    BreathePlan breathe_;
    bool active_ = false;  // the outermost section, which gives back
    bool raised_ = false;
    bool locked_ = false;
    bool rlimitSet_ = false;
    bool handlerSet_ = false;
    int oldPolicy_ = 0;
    int oldPriority_ = 0;
    unsigned long long oldRtSoft_ = 0;
    long long lastBlockNs_ = 0;
};
