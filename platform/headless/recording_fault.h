// How a recorder back end (record:DIR's frames, wav:FILE) tells that what it
// records could not be written: once, the first time, in one line naming the
// file and the reason. The run goes on; what the line becomes (a notice at
// the end, the exit code) is the wiring's choice, not the back end's.
#pragma once

#include <functional>
#include <string_view>

namespace gav {

using RecordingFault = std::function<void(std::string_view line)>;

}  // namespace gav
