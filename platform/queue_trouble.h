// Why a printer queue reads as not ready. The status byte alone cannot tell a
// missing queue from a paused one or from a server that has gone, so a queue
// back end keeps the reason beside it for whoever words a message: gavtool's
// error line, gav's note at the end of a run. The core hears only the byte.
#pragma once

namespace gav {

enum class QueueTrouble {
  kNone,           // ready, or a fixed status byte
  kNoServer,       // no connection, or no answer within the request limit
  kNoDestination,  // cups: alone, and no default destination
  kNoSuchQueue,    // the server does not know the queue
  kStopped,        // stopped (paper out included)
  kNotAccepting,   // not accepting jobs
  kOther,          // a state other than idle, processing or stopped
};

}  // namespace gav
