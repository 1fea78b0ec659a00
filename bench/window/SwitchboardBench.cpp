// Memory of a big switchboard in the real main window, offscreen: 150
// extensions on the pages, then 3 queues filled with 1,000 waiting callers
// each (as the CTI client hands them to the window). Prints the resident
// memory and the heap in use at each step, and what one waiting caller costs.
//   nuoconsole-switchboard-bench [callers-per-queue]
#include <malloc.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchWindow.h"
#include "DateTime.h"
#include "MainWindow.h"
#include "NoTelephone.h"
#include "PanelSetup.h"
#include "Records.h"
#include "TelephonyCommands.h"

namespace
{

// Returns the value of the VmRSS line in kibibytes. atol skips the spaces and stops at "kB". The
// result is -1 when the file cannot be opened or has no such line.
long RssKiB()
{
    FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long value = -1;
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            value = std::atol(line + 6);
    std::fclose(file);
    return value;
}

// uordblks is glibc's count of bytes in allocated heap blocks, shown in MiB.
double HeapMiB()
{
    return double(mallinfo2().uordblks) / (1024 * 1024);
}

void Report(const char *step)
{
    // Free heap memory is handed back to the system first, so the RSS shown is close to what is
    // really in use.
    malloc_trim(0);
    std::printf("  %-34s RSS %6.1f MiB   heap in use %6.1f MiB\n", step, RssKiB() / 1024.0,
                HeapMiB());
}

void ConfigureSwitchboard()
{
    MyConfigInfo.MyConfigParkinglotInfo.nParkinglotEXT = 700;
    MyConfigInfo.MyConfigQueueInfo.sQueues = QStringLiteral("10001,10002,10003");
    // 150 extensions named "Ramal 1 - Comercial" and up. The PanelSetup calls come after the
    // configuration because they build the panels from it.
    ConfigureNamedPeers(150, [](int i) { return QStringLiteral("Ramal %1 - Comercial").arg(i + 1); });
    PanelSetup::SetParkinglotInfo();
    PanelSetup::SetQueueInfo();
    PanelSetup::SetPeerInfo();
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Clamped to the slots a queue has; slots are filled from 1, so 0 callers fills none and skips
    // the per-caller line.
    const int callers = argc > 1 ? std::clamp(std::atoi(argv[1]), 0, QUEUE_CALLER_SLOTS) : 1000;
    MyAppInfo.bIsRunning = true;
    std::printf("switchboard, 150 extensions, 3 queues x %d callers, offscreen:\n", callers);
    Report("before the window");
    ConfigureSwitchboard();
    NoTelephone telephone;
    MainWindow window;
    ShowBenchWindow(window, telephone);
    Report("the window shown");
    const long rss0 = RssKiB();
    const double heap0 = HeapMiB();

    // One entry time for every caller.
    const TDateTime enter = NowAsDateTime();
    for (int queue = 10001; queue <= 10003; ++queue) {
        TClientSocketQueueInfo &table =
            MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vQueueList.writable(queue);
        for (int slot = 1; slot <= callers; ++slot) {
            table.bCallerUsed[slot] = true;
            table.sCallerIDNum[slot] = QStringLiteral("119%1").arg(slot, 8, 10, QLatin1Char('0'));
            table.sCallerIDName[slot] = QStringLiteral("Cliente %1").arg(slot);
            table.nInsertCounter[slot] = slot;
            table.tDateTimeEnterQueue[slot] = enter;
            // Each caller is handed to the window as the CTI client would, one slot at a time.
            window.UpdateQueueInfo(true, queue, slot);
        }
    }
    window.UpdateQueueDuration(enter + 5 / 86400.0);
    RunEventsFor(300);
    Report("the callers shown");
    // Growth divided by all callers in the three queues: 30 MiB of RSS for 3 x 1,000 callers gives
    // about 10.2 KiB each.
    if (callers > 0)
        std::printf("  one waiting caller: %.1f KiB resident, %.1f KiB of heap\n",
                    double(RssKiB() - rss0) / (3 * callers),
                    (HeapMiB() - heap0) * 1024 / (3 * callers));
    return 0;
}
