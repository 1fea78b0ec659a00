// What a program the console starts may inherit from it: standard input,
// output and error only.
#pragma once

// Marks every other open file of this process close-on-exec. The libraries
// open their sockets without that mark, so a program started by the
// integrator (a CRM program, the web browser xdg-open starts) would keep the
// console's SIP and RTP ports bound for as long as it runs: after the
// console closes, the next console could not bind them. False when the list
// of open files (/proc/self/fd) cannot be read.
bool CloseFilesOnExec();
