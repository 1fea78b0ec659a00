// The stack libraries' own log output (Sofia-SIP's su_log, and bctoolbox for
// oRTP and mediastreamer2) goes to the console's SIP log instead of stderr.
#pragma once

namespace SipStackLog {

// Points every Sofia-SIP log and the bctoolbox handler at the SIP log
// channel. Safe to call again; the redirection lasts for the process.
void Install();

// Sets how much the libraries say from the configured log level
// (MyConfigInfo.nLogVerbose) and whether the SIP log is kept at all: nothing
// below a critical error while the SIP log is off. Call on the UI thread.
void ApplyConfiguredLevel();

}  // namespace SipStackLog
