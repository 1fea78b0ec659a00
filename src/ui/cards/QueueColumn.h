// The queue column: one card per configured queue, built once, re-laid
// out on resize, with the waiting callers in arrival order and the waiting
// times advanced by the one-second tick. A queue may hold a thousand
// callers: rows exist only for the callers in sight (a caller's record
// names its row while it has one) and follow the card's scrolling.
#pragma once

#include "Records.h"
#include "ViewControl.h"

#include <QObject>

#include <vector>

class NuoScrollBox;
class PanelHost;

class QueueColumn : public QObject {
    Q_OBJECT
public:
    QueueColumn(PanelHost &host, NuoScrollBox *area);

    // Creates a card for every queue position that holds a queue; False on failure.
    bool createQueueCards();
    // Heights, widths and caller rows after a size change; False on failure.
    bool layoutQueueCards();

    // A caller joined (bEnterQueue) or left queue nQueueNumber in caller slot
    // nQueueCallerPos. Queues and slots without a card are ignored.
    bool UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos);
    // Between these, UpdateQueueInfo changes the rows at once and lays out
    // each card it touched once, at endBatch.
    void beginBatch() { m_batching = true; }
    void endBatch();
    // The one-second tick: waiting times at `now`.
    void UpdateQueueDuration(TDateTime now);

    // Row height of a waiting caller.
    static constexpr int kRowHeight = 26;

private:
    // Queue positions that have a card, top to bottom.
    std::vector<int> m_positions;

    bool joinCaller(int position, int slot);
    bool leaveCaller(int position, int slot);
    void createCallerRow(int position, int slot);
    void releaseCallerRow(int position, int slot);
    void showCallerText(TTelephonyQueueCallersInfo &caller);
    // Rows in arrival order, their widths, the caption and the colours.
    void refreshCard(int position);
    void placeCallerRows(int position);
    static void fitNumberBeforeDuration(TTelephonyQueueCallersInfo &caller);

    // A caller row kept for reuse once its caller left.
    struct TSpareRow {
        QWidget *pnlInfo;
        QWidget *imgSmile;
        QWidget *lblPhoneNumer;
        QWidget *lblDuration;
    };
    std::vector<std::vector<TSpareRow>> m_spareRows =
        std::vector<std::vector<TSpareRow>>(QUEUE_CARDS);
    bool m_batching = false;
    std::vector<int> m_touched;  // positions to lay out at endBatch
    TDateTime m_lastTick = 0;    // the waiting times shown are at this time

    PanelHost &m_host;
    NuoScrollBox *m_area;
};
