// How many audio capture and playback devices the sound system offers.
#pragma once

struct TAudioDeviceCounts {
    int nCapture = 0;
    int nPlayback = 0;
};

// Asks mediastreamer2's sound card manager; both counts are 0 when the
// media library cannot be started.
TAudioDeviceCounts CountAudioDevices();
