// Queue cards: building, re-layout, caller rows and waiting times.
#include "QueueColumn.h"

#include "Artwork.h"
#include "CallerText.h"
#include "CardHeader.h"
#include "Catalogue.h"
#include "DateTime.h"
#include "ImageList.h"
#include "Log.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "PanelHost.h"
#include "TextUtil.h"
#include "UiStyle.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// A position is a card slot in the shared queue record, not a PBX queue number.
TTelephonyQueueSpaceInfo &QueueAt(int position)
{
    return MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[position];
}

// Indexed by PBX queue number; callers check that number's range before looking it up.
const TClientSocketQueueInfo &QueueTable(int nPBXID)
{
    return MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vQueueList[nPBXID];
}

// Number, description and caller count: nPBXID 601 with 3 callers reads "601 - ", then the
// description, then " ( 3 )".
QString QueueCaption(const TTelephonyQueueSpaceInfo &queue)
{
    return QString::number(queue.nPBXID) + QStringLiteral(" - ") + queue.sDescription +
           QStringLiteral(" ( ") + QString::number(queue.nCallersInQueue) + QStringLiteral(" )");
}

// Logged under "TValidate." plus the operation name, which also serves as the log's own label.
void LogFailure(const char *operation, const std::exception &e)
{
    const QString name = QString::fromLatin1(operation);
    LogOperationError(QStringLiteral("TValidate.") + name, LOG_APP,
                      QString::fromLocal8Bit(e.what()), name);
}

// The caller as the row shows it: the name the PBX sent, then the number.
QString CallerShown(const TTelephonyQueueCallersInfo &caller)
{
    return CallerText(caller.sPhoneDescription, caller.sPhoneNumber);
}

}  // namespace

QueueColumn::QueueColumn(PanelHost &host, NuoScrollBox *area)
    : QObject(area), m_host(host), m_area(area)
{
}

bool QueueColumn::createQueueCards()
{
    // A queue list with a bad entry leaves an empty position; the queues
    // after it still get their cards, stacked without a hole.
    m_positions.clear();
    // m_positions keeps, in order, the positions that have a valid queue number; every later loop
    // walks only these.
    for (int position = 0; position < QUEUE_CARDS; ++position) {
        const int id = QueueAt(position).nPBXID;
        if (id >= QUEUE_FIRST && id <= QUEUE_LAST)
            m_positions.push_back(position);
    }
    const int count = int(m_positions.size());
    // With no valid queue, no card is built and m_positions stays empty, so the later calls do
    // nothing.
    if (count == 0)
        return true;
    QWidget *content = m_area->content();
    // Cards share the area's height, with 12 pixels above, between and below them: a height of 500
    // with 3 cards gives (500 − 48) / 3 = 150.
    const int height = qMax(0, (m_area->height() - (count + 1) * 12) / count);
    QWidget *previous = nullptr;
    for (int position : m_positions) {
        TTelephonyQueueSpaceInfo &queue = QueueAt(position);
        // nMyID records the card's own position.
        queue.nMyID = position;
        auto *card = new NuoPanel(content, QStringLiteral("pnlQueueSpace%1").arg(position),
                                  UiColor::CardIdle);
        // The first card sits 12 pixels from the top; each later card sits below the one before
        // it.
        card->setGeometry(6, previous ? previous->y() + previous->height() + 10 : 12,
                          m_area->width() - 2 * 6 - 17, height);
        card->setRounded(true);
        SetTag(card, position);

        const TCardHeader header =
            CreateCardHeader(card, QueueCaption(queue), m_area->width() - 17);
        QLabel *desc = header.lblDesc;

        QLabel *collapsed = MakeLabel(card, QStringLiteral("lblCollapsed"), OpenSansFont(12, true),
                                      UiColor::TextMuted, QStringLiteral(" - "));
        // The collapse marker is set in from the right edge by four times the caption's left
        // inset.
        collapsed->move(card->width() - 4 * desc->x(), desc->y() - 2);
        collapsed->hide();

        NuoImage *separator = header.imgSeparator;

        // The caller list fills the card under the separator, leaving a bottom margin equal to the
        // caption's top offset.
        auto *callers = new NuoScrollBox(card, QStringLiteral("pnlCallerInQueue"), UiColor::CardIdle);
        const int callersTop = separator->y() + separator->height();
        callers->setGeometry(separator->x(), callersTop, separator->width(),
                             qMax(0, card->height() - callersTop - desc->y()));

        QLabel *noCallers = MakeLabel(callers->content(), QStringLiteral("lblNoCallers"),
                                      OpenSansFont(8, false, true), UiColor::TextMuted,
                                      CatalogueText(Cat::UI_lblNoCallers_Caption));
        noCallers->move(desc->x(), 5);
        // The range is first computed with only the no-callers label in the list.
        callers->updateRange();
        // Scrolling brings other callers into sight: they get the rows.
        connect(callers->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, position] { placeCallerRows(position); });

        // A card's controls are tagged with its position; caller rows later get slot + 100 ×
        // position.
        SetTags({desc, collapsed, separator, callers, noCallers}, position);
        queue.pnlMain = card;
        queue.lblDesc = desc;
        queue.lblCollapsed = collapsed;
        queue.imgSeparator = separator;
        queue.pnlCallerInQueue = callers;
        queue.lblNoCallers = noCallers;
        previous = card;
    }
    m_area->updateRange();
    return true;
}

bool QueueColumn::layoutQueueCards()
{
    // If nothing was built, there is nothing to lay out.
    const int count = int(m_positions.size());
    if (count == 0)
        return true;
    // The same height share as at creation, so the cards grow and shrink with the area.
    const int height = qMax(0, (m_area->height() - (count + 1) * 12) / count);
    const int width = m_area->width() - 12;
    QWidget *previous = nullptr;
    for (int position : m_positions) {
        TTelephonyQueueSpaceInfo &queue = QueueAt(position);
        auto *card = Control<NuoPanel>(queue.pnlMain);
        auto *callers = Control<NuoScrollBox>(queue.pnlCallerInQueue);
        // A card that lacks a control keeps its old geometry, and the next card stacks on the last
        // one laid out.
        if (!card || !callers || !queue.lblDesc || !queue.imgSeparator || !queue.lblCollapsed)
            continue;
        card->setGeometry(card->x(), previous ? previous->y() + previous->height() + 12 : 12,
                          width, height);
        queue.lblCollapsed->move(card->width() - 4 * queue.lblDesc->x(), queue.lblCollapsed->y());
        QWidget *separator = queue.imgSeparator;
        separator->resize(card->width() - 2 * separator->x(), separator->height());
        callers->resize(separator->width(),
                        qMax(0, card->height() - callers->y() - queue.lblDesc->y()));
        // The rows follow the card's new width and height.
        placeCallerRows(position);
        previous = card;
    }
    m_area->updateRange();
    return true;
}

// Rows exist only for callers in sight. The other callers keep their data in the shared record and
// get a row when they are scrolled into view.
void QueueColumn::placeCallerRows(int position)
{
    TTelephonyQueueSpaceInfo &queue = QueueAt(position);
    auto *callers = Control<NuoScrollBox>(queue.pnlCallerInQueue);
    if (!callers || !queue.imgSeparator)
        return;
    // Callers in arrival order: by the table's insert counter, then by slot.
    std::vector<std::pair<int, int>> order;
    const TClientSocketQueueInfo &table = QueueTable(queue.nPBXID);
    // Slots run from 1 to QUEUE_CALLER_SLOTS; slot 0 is never read.
    for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
        if (queue.MyTelephonyQueueCallersInfo[slot].bInUse)
            order.emplace_back(table.nInsertCounter[slot], slot);
    }
    // Pairs sort by counter, then slot: (7,3), (5,9) and (5,2) give the order slot 2, slot 9, slot
    // 3.
    std::sort(order.begin(), order.end());
    const int count = int(order.size());
    // The list is as long as all its rows, whether they exist or not.
    callers->setMinimumRange(count * kRowHeight);
    const int separatorWidth = queue.imgSeparator->width();
    const int separatorLeft = queue.imgSeparator->x();
    // The bar shows when the rows do not fit: keep the durations clear of it.
    const bool bar = callers->height() < queue.nCallersInQueue * kRowHeight;
    const int rowWidth = separatorWidth - (bar ? NuoScrollBox::kBarWidth : 0);
    // The callers in sight, and one more for a row cut at the bottom.
    const int top = callers->verticalScrollBar()->value();
    // With rows 20 high, a scroll of 45 and a height of 100, first is 2 and last is 145 / 20 + 1 =
    // 8; both are clamped to count.
    const int first = qBound(0, top / kRowHeight, count);
    const int last = qBound(first, (top + callers->height()) / kRowHeight + 1, count);
    // Rows of callers out of sight are freed first, for those coming into it.
    for (int i = 0; i < count; ++i) {
        if ((i < first || i >= last) &&
            queue.MyTelephonyQueueCallersInfo[order[size_t(i)].second].pnlInfo)
            releaseCallerRow(position, order[size_t(i)].second);
    }
    // Each caller in sight gets a row, reused or new, and is put in its place.
    for (int i = first; i < last; ++i) {
        const int slot = order[size_t(i)].second;
        TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
        try {
            if (!caller.pnlInfo)
                createCallerRow(position, slot);
            // Rows already in place are left alone (a geometry set again
            // still makes Qt recompute what the rows cover).
            const QRect place(0, i * kRowHeight, rowWidth, kRowHeight);
            if (caller.pnlInfo->geometry() != place)
                caller.pnlInfo->setGeometry(place);
            if (caller.lblDuration) {
                // The duration is right-aligned in the row width, inset by the separator's left
                // offset, and moved only when it differs.
                const int left = rowWidth - caller.lblDuration->width() - separatorLeft;
                if (caller.lblDuration->x() != left)
                    caller.lblDuration->move(left, caller.lblDuration->y());
                // The number is refitted after the duration may have moved.
                fitNumberBeforeDuration(caller);
            }
            caller.pnlInfo->show();
        } catch (...) {
            // One row that fails does not stop the others.
        }
    }
    // The range is updated once all the rows are placed.
    callers->updateRange();
}

void QueueColumn::fitNumberBeforeDuration(TTelephonyQueueCallersInfo &caller)
{
    // A long number must not run under the duration.
    auto *phone = Control<QLabel>(caller.lblPhoneNumer);
    if (!phone || !caller.lblDuration)
        return;
    // The number's room ends 4 pixels before the duration and is never negative.
    const int room = qMax(0, caller.lblDuration->x() - phone->x() - 4);
    if (phone->maximumWidth() != room)
        phone->setMaximumWidth(room);
    // A caller's name too long for the row is cut before the number (the
    // hint keeps it whole).
    if (phone->sizeHint().width() > room)
        SetFittedLabelText(phone, phone->toolTip(), room, 8, 8);
    // The label is as wide as its text, capped at the room.
    const int width = qMin(phone->sizeHint().width(), room);
    if (phone->width() != width)
        phone->resize(width, phone->height());
}

void QueueColumn::createCallerRow(int position, int slot)
{
    TTelephonyQueueSpaceInfo &queue = QueueAt(position);
    TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
    // The tag joins the slot and the position: position 2, slot 5 gives 205.
    const int tag = slot + 100 * position;
    // Spare rows are kept per card, so a row only moves between slots of the same queue's list.
    std::vector<TSpareRow> &spares = m_spareRows[size_t(position)];
    if (!spares.empty()) {
        // A row of a caller who left is reused rather than built again.
        const TSpareRow spare = spares.back();
        spares.pop_back();
        spare.pnlInfo->setObjectName(QStringLiteral("pnlCaller%1").arg(slot));
        // The row is set at the top here; placeCallerRows then moves it to its own row.
        spare.pnlInfo->setGeometry(0, 0, queue.imgSeparator->width(), kRowHeight);
        // The width limit left by the previous caller is lifted; fitNumberBeforeDuration sets the
        // new one.
        static_cast<QLabel *>(spare.lblPhoneNumer)->setMaximumWidth(QWIDGETSIZE_MAX);
        spare.lblDuration->move(
            spare.pnlInfo->width() - spare.lblDuration->width() - queue.imgSeparator->x(),
            spare.lblDuration->y());
        // Retagged for the new slot, so that the tags match the caller now shown.
        SetTags({spare.pnlInfo, spare.imgSmile, spare.lblPhoneNumer, spare.lblDuration}, tag);
        caller.pnlInfo = spare.pnlInfo;
        caller.imgSmile = spare.imgSmile;
        caller.lblPhoneNumer = spare.lblPhoneNumer;
        caller.lblDuration = spare.lblDuration;
        showCallerText(caller);
        return;
    }
    auto *callers = Control<NuoScrollBox>(queue.pnlCallerInQueue);
    auto *row = new NuoPanel(callers->content(), QStringLiteral("pnlCaller%1").arg(slot),
                             UiColor::CardInfo);
    row->setGeometry(0, 0, queue.imgSeparator->width(), kRowHeight);
    // Laid out like the parking info strip: an icon at the separator's left, the number after it,
    // the duration at the right.
    auto *icon = new NuoImage(row, QStringLiteral("imgSmile"), &Artwork::imlImages16x16(),
                              Artwork::PIC_USER_U);
    icon->setEnabled(false);
    icon->move(queue.imgSeparator->x(), queue.lblDesc->y());
    const QString shown = CallerShown(caller);
    QLabel *phone = MakeLabel(row, QStringLiteral("lblPhoneNumer"), OpenSansFont(8), UiColor::Text,
                              shown);
    phone->setToolTip(shown);
    phone->move(icon->x() + icon->width() + 5, icon->y() + 1);
    QLabel *duration = MakeLabel(row, QStringLiteral("lblDuration"), OpenSansFont(8), UiColor::Text,
                                 QStringLiteral("00:00:00"));
    duration->move(row->width() - duration->width() - queue.imgSeparator->x(), icon->y() + 2);
    SetTags({row, icon, phone, duration}, tag);
    caller.pnlInfo = row;
    caller.imgSmile = icon;
    caller.lblPhoneNumer = phone;
    caller.lblDuration = duration;
    showCallerText(caller);
}

void QueueColumn::showCallerText(TTelephonyQueueCallersInfo &caller)
{
    if (auto *phone = Control<QLabel>(caller.lblPhoneNumer)) {
        const QString shown = CallerShown(caller);
        SetLabelText(phone, shown);
        phone->setToolTip(shown);
    }
    // The waiting time as the last tick showed the others.
    if (auto *duration = Control<QLabel>(caller.lblDuration)) {
        // Before the first tick, m_lastTick is 0 and the wait shows as zero; after that, a new row
        // matches the times the last tick gave the other rows.
        const int waited = m_lastTick > 0 ? SecondsBetween(caller.tStartTime, m_lastTick) : 0;
        SetLabelText(duration, FormatDuration(qMax(0, waited)));
    }
    fitNumberBeforeDuration(caller);
}

// The row is hidden and kept for reuse, not deleted; the slot's pointers are cleared even when it
// had no row.
void QueueColumn::releaseCallerRow(int position, int slot)
{
    TTelephonyQueueCallersInfo &caller = QueueAt(position).MyTelephonyQueueCallersInfo[slot];
    if (caller.pnlInfo) {
        caller.pnlInfo->hide();
        m_spareRows[size_t(position)].push_back(
            {caller.pnlInfo, caller.imgSmile, caller.lblPhoneNumer, caller.lblDuration});
    }
    caller.pnlInfo = nullptr;
    caller.imgSmile = nullptr;
    caller.lblPhoneNumer = nullptr;
    caller.lblDuration = nullptr;
}

// A join fills the slot from the client table's entry for the same slot.
bool QueueColumn::joinCaller(int position, int slot)
{
    TTelephonyQueueSpaceInfo &queue = QueueAt(position);
    TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
    const TClientSocketQueueInfo &table = QueueTable(queue.nPBXID);
    // A second Join for a slot already shown refreshes it instead of counting
    // the caller twice.
    if (!caller.bInUse)
        ++queue.nCallersInQueue;
    caller.bInUse = true;
    caller.sPhoneNumber = table.sCallerIDNum[slot];
    // The name the PBX sent, when it sent one.
    caller.sPhoneDescription = table.sCallerIDName[slot];
    // The waiting time counts from the moment the PBX put the caller in the queue.
    caller.tStartTime = table.tDateTimeEnterQueue[slot];
    // A caller in sight gets a row when the card's rows are placed.
    if (caller.pnlInfo)
        showCallerText(caller);
    return true;
}

bool QueueColumn::leaveCaller(int position, int slot)
{
    TTelephonyQueueSpaceInfo &queue = QueueAt(position);
    TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
    // A Leave for a caller never shown changes nothing.
    if (!caller.bInUse)
        return true;
    // The count never goes below zero.
    queue.nCallersInQueue = qMax(0, queue.nCallersInQueue - 1);
    caller.bInUse = false;
    caller.sPhoneNumber.clear();
    caller.sPhoneDescription.clear();
    caller.tStartTime = 0;
    // The row must be freed here: once bInUse is false, placeCallerRows no longer lists this slot
    // and would never release its row.
    releaseCallerRow(position, slot);
    return true;
}

// Brings a card in line with its caller count: the no-callers label, the rows, the colours and the
// caption.
void QueueColumn::refreshCard(int position)
{
    TTelephonyQueueSpaceInfo &queue = QueueAt(position);
    auto *card = Control<NuoPanel>(queue.pnlMain);
    auto *callers = Control<NuoScrollBox>(queue.pnlCallerInQueue);
    auto *desc = Control<QLabel>(queue.lblDesc);
    if (!card || !callers || !desc)
        return;
    const bool waiting = queue.nCallersInQueue > 0;
    if (queue.lblNoCallers)
        queue.lblNoCallers->setVisible(!waiting);
    // Each refresh scrolls the list back to the top; when the value changes, the scroll handler
    // places the rows again.
    callers->verticalScrollBar()->setValue(0);
    if (waiting) {
        placeCallerRows(position);
    } else {
        // With the list empty, the range shrinks to the content and there are no rows to place.
        callers->setMinimumRange(0);
        callers->updateRange();
    }
    const QColor back = waiting ? UiColor::AlarmNone : UiColor::CardIdle;
    // Colours change only when the card's background changes; the list and the caption follow it.
    if (card->color() != back) {
        card->setColor(back);
        callers->setColor(back);
        SetLabelColor(desc, waiting ? UiColor::Text : UiColor::TextMuted);
    }
    const QString caption = QueueCaption(queue);
    // The caption is cut to the area's width less 17; the tooltip keeps it whole.
    SetLabelText(desc, FitTextToWidth(caption, m_area->width() - 17));
    desc->setToolTip(caption);
}

bool QueueColumn::UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos)
{
    try {
        // A queue number outside the range is ignored and still counts as success.
        if (nQueueNumber < QUEUE_FIRST || nQueueNumber > QUEUE_LAST)
            return true;
        // A full queue gives no slot: nothing to show.
        if (nQueueCallerPos < 1 || nQueueCallerPos > QUEUE_CALLER_SLOTS)
            return true;
        // Every card whose queue number matches is updated.
        for (int position : m_positions) {
            if (QueueAt(position).nPBXID != nQueueNumber || !QueueAt(position).pnlCallerInQueue)
                continue;
            if (bEnterQueue)
                joinCaller(position, nQueueCallerPos);
            else
                leaveCaller(position, nQueueCallerPos);
            // While m_batching is set, the refresh is deferred, and each position is listed only
            // once.
            if (!m_batching)
                refreshCard(position);
            else if (std::find(m_touched.begin(), m_touched.end(), position) == m_touched.end())
                m_touched.push_back(position);
        }
        return true;
    } catch (const std::exception &e) {
        LogFailure("UpdateQueueInfo", e);
        return false;
    }
}

void QueueColumn::endBatch()
{
    // Batching is switched off before the refreshes; the exchange empties m_touched even if a
    // refresh throws.
    m_batching = false;
    try {
        for (int position : std::exchange(m_touched, {})) refreshCard(position);
    } catch (const std::exception &e) {
        LogFailure("UpdateQueueInfo", e);
    }
}

void QueueColumn::UpdateQueueDuration(TDateTime now)
{
    // Stored before the loop, so that rows built after this tick show waits measured to it.
    m_lastTick = now;
    try {
        for (int position : m_positions) {
            TTelephonyQueueSpaceInfo &queue = QueueAt(position);
            // Cards with no callers are skipped.
            if (queue.nCallersInQueue <= 0)
                continue;
            for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
                TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
                if (!caller.bInUse)
                    continue;
                // Only callers that have a row get new text; a row made later takes its time from
                // m_lastTick in showCallerText.
                if (auto *duration = Control<QLabel>(caller.lblDuration))
                    SetLabelText(duration,
                                 FormatDuration(qMax(0, SecondsBetween(caller.tStartTime, now))));
            }
        }
    } catch (const std::exception &e) {
        LogFailure("UpdateQueueDuration", e);
    }
}
