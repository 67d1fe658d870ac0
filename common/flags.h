// The values of the editors' flags. A flag holds -1 for true and 0 for false;
// OkFlag tells how a screen, dialog or step ended.
#pragma once

constexpr int FlagOn = -1;
constexpr int FlagOff = 0;

// Go on (accepted) or cancelled; a hexadecimal entry above 255 leaves OkTooLarge.
constexpr int OkGoOn = -1;
constexpr int OkCancelled = 0;
constexpr int OkTooLarge = 2;
// A burn stopped at a switch prompt (or before its first one): no verify follows.
constexpr int OkBurnStopped = -1;
constexpr int OkNotStopped = 0;
// The frequency decoder: the words hold no frequency, or they hold one.
constexpr int OkNoFrequency = -1;
constexpr int OkHasFrequency = 0;
