// The sound library stays off the terminal.
//
// SDL reaches the sound card through ALSA, and ALSA writes its own error
// lines ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'" ...)
// to standard error whenever there is no card to open: in a container, a
// server, an SSH session. Standard error is the terminal gav owns, so those
// lines would land over the picture. ALSA's error hook takes them instead and
// drops them; the speaker learns of a missing device from SDL's result and
// falls back to the bell.
#pragma once

namespace gav {

// Safe to call more than once; it acts on the one ALSA library of the
// process, the one SDL loads.
void SilenceSoundLibraryErrors();

}  // namespace gav
