// The speaker GAV_SPEAKER asks for.
#pragma once

#include <memory>

#include "platform/speaker.h"
#include "wiring/linux/settings.h"

namespace gav {

class Terminal;

// `terminal` rings the bell (null: no terminal, the bell is silent).
std::unique_ptr<Speaker> ChooseSpeaker(const Settings& settings, Terminal* terminal);

}  // namespace gav
