#include "platform/midi/AlsaMidiBackend.h"

#include <unistd.h>

namespace SV::Platform
{

bool AlsaSequencerDeviceExists()
{
    // alsa-lib opens the sequencer at /dev/snd/seq; while that is missing it
    // opens /dev/aloadSEQ, which has the kernel load the sequencer, and tries
    // again.  Without either it cannot succeed.
    return ::access("/dev/snd/seq", F_OK) == 0 || ::access("/dev/aloadSEQ", F_OK) == 0;
}

} // namespace SV::Platform
