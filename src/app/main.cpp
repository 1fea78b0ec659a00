// The console executable.
#include "Startup.h"

int main(int argc, char **argv)
{
    return RunConsole(argc, argv);
}
