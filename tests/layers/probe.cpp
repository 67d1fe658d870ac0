// Compiles when the header PROBE_HEADER names is visible to the probe's target.
#include PROBE_HEADER
