// Where a port cannot be reached, the checks say why on the bottom row: the
// lines they show would otherwise look like real readings.
#pragma once
#include <initializer_list>

#include "platform/platform.h"

void ShowPortProblems(Platform& platform, std::initializer_list<int> bases);
