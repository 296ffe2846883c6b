// The speaker GAV_SPEAKER asks for.
#pragma once

#include <memory>

#include "platform/headless/recording_fault.h"
#include "platform/speaker.h"
#include "wiring/linux/settings.h"

namespace gav {

class Terminal;

// GAV_SPEAKER=wav:FILE's recorder, null for the other speakers. It is opened
// before the terminal is taken, so a FILE that cannot be recorded into (a
// FIFO, a missing folder) ends the run with its SettingError before the
// screen changes; `fault` hears of a write that fails later.
std::unique_ptr<Speaker> OpenWavSpeaker(const Settings& settings, RecordingFault fault);

// `terminal` rings the bell (null: no terminal, the bell is silent); `wav` is
// what OpenWavSpeaker gave.
std::unique_ptr<Speaker> ChooseSpeaker(const Settings& settings, Terminal* terminal,
                                       std::unique_ptr<Speaker> wav);

}  // namespace gav
