// The switch prompt of a burn, shared by the three editors: asks the
// operator to set one of the programmer's four bit switches away from the
// PROM and the others toward it, and waits for the answer.
#pragma once
#include <string>

#include "platform/keyboard.h"
#include "platform/port.h"
#include "platform/window.h"

// Draws into the current window. workValue above 5: okFlag 0 and nothing is
// shown or asked. Otherwise waits for a key: Esc leaves okFlag -1 and
// commandKey empty; any other key okFlag 0. The port hears what was asked
// (only a simulated operator acts on it).
void AskSwitchPosition(WindowLayer& w, Keyboard& keys, Port& port, int workValue, int& okFlag, std::string& commandKey);
