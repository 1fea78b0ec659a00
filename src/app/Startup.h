// Program entry of the console: single-instance test, start-up, main loop
// and the close sequence.
#pragma once

// Runs the console; returns the process exit code.
int RunConsole(int argc, char **argv);
