// Type-to-find with 1,000 extensions: the real main window offscreen, each
// key typed into the find field as the desktop would send it, timed from
// the key press to the last paint of the filtered cards (and the first of
// the field).
// Prints the median and the longest keystroke, first keystrokes (the most
// matches) apart.
//   nuoconsole-find-bench [extensions [screenshot.png]]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchWindow.h"
#include "ExtensionFind.h"
#include "MainWindow.h"
#include "NoTelephone.h"
#include "NuoScrollBox.h"
#include "PanelSetup.h"
#include "Records.h"
#include "TelephonyCommands.h"

namespace
{

// When the results last painted and when the field first painted after
// the key (the typed text on screen). The field's later paints are its clear
// button fading in or out, which takes 160 ms whatever the find does and
// leaves the text readable: they are not waited for.
class PaintProbe : public QObject
{
public:
    QElapsedTimer clock;
    QObject *pField = nullptr;
    qint64 nLastResultsPaintNs = -1;
    qint64 nFirstFieldPaintNs = -1;

    void reset()
    {
        nLastResultsPaintNs = -1;
        nFirstFieldPaintNs = -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (watched != pField)
            nLastResultsPaintNs = clock.nsecsElapsed();
        else if (nFirstFieldPaintNs < 0)
            nFirstFieldPaintNs = clock.nsecsElapsed();
        return false;
    }
};

// The company: extensions past the configured 150, straight into the
// records, on the five pages.
void ConfigureExtensions(int count)
{
    static const char *const first[] = {"Ana", "Bruno", "Carla", "Diego", "Elisa", "Fábio",
                                        "Gabriela", "Heitor", "Irene", "João", "Karina",
                                        "Lucas", "Márcia", "Nelson", "Otávio", "Patrícia"};
    static const char *const last[] = {"Silva", "Souza", "Oliveira", "Pereira", "Lima",
                                       "Gonçalves", "Ribeiro", "Araújo", "Costa", "Mendes"};
    static const char *const desk[] = {"Recepção", "Financeiro", "Comercial", "Suporte",
                                       "Logística", "Compras", "Jurídico", "Diretoria"};
    MyConfigInfo.MyConfigParkinglotInfo.nParkinglotEXT = 700;
    MyConfigInfo.MyConfigQueueInfo.sQueues = QStringLiteral("10001");
    MyConfigInfo.MyConfigPeerInfo.sPeers = QString();
    PanelSetup::SetParkinglotInfo();
    PanelSetup::SetQueueInfo();
    PanelSetup::SetPeerInfo();
    TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    const int perPage = (count + PEER_PAGES - 1) / PEER_PAGES;
    for (int i = 0; i < count; ++i) {
        const int number = PEER_FIRST + i;
        TTelephonyPeerSpaceInfo &entry = peers.MyTelephonyPeerSpaceInfo.writable(number);
        entry.bInUse = true;
        entry.sPeerID = QString::number(number);
        entry.sPeerName = QStringLiteral("%1 %2 - %3")
                              .arg(QString::fromUtf8(first[i % 16]),
                                   QString::fromUtf8(last[(i / 16) % 10]),
                                   QString::fromUtf8(desk[(i / 7) % 8]));
        entry.nPeerPos = i + 1;
        entry.bFeatured = i < 5;
        entry.nTabPos = qMin(PEER_PAGES, i / perPage + 1);
        MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vPeerList.writable(number).nPeerState =
            PEER_STATE_AVAILABLE;
    }
    peers.nTotalPeer = count;
    peers.nTotalTab = PEER_PAGES;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    MyAppInfo.bIsRunning = true;
    ConfigureExtensions(count);
    NoTelephone telephone;
    MainWindow window;
    ShowBenchWindow(window, telephone);

    ExtensionFind &find = *window.extensionFind();
    QLineEdit *field = find.field();
    auto *results = window.findChild<NuoScrollBox *>(QStringLiteral("pnlTelephonyUserFound"));
    PaintProbe probe;
    probe.clock.start();
    probe.pField = field;
    field->installEventFilter(&probe);
    results->content()->installEventFilter(&probe);
    results->viewport()->installEventFilter(&probe);

    // One key as the desktop sends it, then the event loop until the results
    // have been quiet for 30 ms: the time to the last paint of the results
    // or the first paint of the field, whichever is later.
    std::vector<double> filterMs;  // the key handled, before any paint
    auto press = [&](Qt::Key key, const QString &text) {
        probe.reset();
        const qint64 start = probe.clock.nsecsElapsed();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(field, &down);
        filterMs.push_back(double(probe.clock.nsecsElapsed() - start) / 1e6);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(field, &up);
        qint64 lastSeen = -1;
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 30 || probe.nFirstFieldPaintNs < 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (probe.nLastResultsPaintNs != lastSeen) {
                lastSeen = probe.nLastResultsPaintNs;
                quiet.restart();
            }
            if (quiet.elapsed() > 1000)
                break;
        }
        const qint64 end = std::max(lastSeen, probe.nFirstFieldPaintNs);
        return end < 0 ? 0.0 : double(end - start) / 1e6;
    };

    const char *const queries[] = {"ana", "silva", "recep", "20512", "joao lima", "xyz",
                                   "financeiro", "20999", "marcia", "a"};
    std::vector<double> first, later;
    double veryFirst = -1;  // the first key since start: the results made
    for (int round = 0; round < 3; ++round) {
        for (const char *query : queries) {
            find.open();
            bool bFirst = true;
            for (const QChar c : QString::fromUtf8(query)) {
                const Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue())
                                   : c == QLatin1Char(' ') ? Qt::Key_Space
                                                           : Qt::Key(Qt::Key_A + (c.toLower().unicode() - 'a'));
                const double ms = press(key, QString(c));
                if (veryFirst < 0)
                    veryFirst = ms;
                (bFirst ? first : later).push_back(ms);
                bFirst = false;
            }
            // The window with the first query's results, when asked for.
            if (argc > 2 && round == 0 && query == queries[0])
                window.grab().save(QString::fromLocal8Bit(argv[2]));
            // Escape gives the pages back: timed as a keystroke too.
            later.push_back(press(Qt::Key_Escape, QString()));
        }
    }
    std::vector<double> all = first;
    all.insert(all.end(), later.begin(), later.end());
    std::printf("type-to-find, %d extensions, keystroke to filtered cards painted (ms):\n", count);
    std::printf("  the first key since start: %.2f\n", veryFirst);
    std::printf("  all %zu keys:        median %.2f  max %.2f\n", all.size(), Median(all),
                *std::max_element(all.begin(), all.end()));
    std::printf("  first key of a query: median %.2f  max %.2f  (the most matches)\n",
                Median(first), *std::max_element(first.begin(), first.end()));
    std::printf("  later keys, Escape:   median %.2f  max %.2f\n", Median(later),
                *std::max_element(later.begin(), later.end()));
    std::printf("  the key handled (filter and cards placed, before painting): median %.2f  max %.2f\n",
                Median(filterMs), *std::max_element(filterMs.begin(), filterMs.end()));
    return 0;
}
