// Marks which queues, extensions and parking spaces the CTI tables follow,
// straight from list texts. For the tools and tests that run the stream
// without the console's configuration set-up; the console itself marks
// them in its queue, extension and parking set-up.
#pragma once

#include <QString>

#include "Records.h"

// Clears every flag, then marks, with the set-up's rules: the first three
// valid entries of sQueues ("10001,10002"; reading stops at an empty entry),
// up to 150 distinct valid entries of sPeers, and the spaces
// nParkinglotEXT + 1 .. + 10 that lie in 701..801 (state NOTINUSE).
// Queue insert counters restart at 0.
void MarkCtiTablesFromLists(TClientSocketInfo &tables, const QString &sQueues,
                            const QString &sPeers, int nParkinglotEXT);
