// The current-call panel's drag and drop.
#include "CurrentCallDrag.h"

#include <QMouseEvent>
#include <QStackedWidget>
#include <QWidget>
#include <exception>

#include "ExtensionFoundCard.h"
#include "Log.h"
#include "Records.h"
#include "ViewControl.h"
#include "TransferActions.h"
#include "UiStyle.h"

namespace
{

// At most this many parents are walked up to the form.
constexpr int kMaxParents = 100;

// The drag state shared with the rest of the window: the capture flag, the press spot, the start
// place and the position sum all live there, not in this object.
TWindowPanelComponentInfo &DragInfo()
{
    return MyWindowComponentInfo.MyPanelCurrentCallComponentInfo;
}

// Logs an exception caught in a mouse handler under the window's handler name, with the exception
// text as the detail.
void LogHandlerFailure(const char *handler, const std::exception &e)
{
    LogOperationError(QStringLiteral("TfrmPrincipal.") + QLatin1String(handler), LOG_APP,
                      QString::fromLocal8Bit(e.what()), QLatin1String(handler));
}

// Strictly inside: points on the border line do not count.
bool StrictlyInside(const QRect &rect, QPoint p)
{
    // Both bounds are exclusive: for left 105 and width 20, only x from 106 to 124 counts, and the
    // same holds vertically.
    return rect.left() < p.x() && p.x() < rect.left() + rect.width() && rect.top() < p.y() &&
           p.y() < rect.top() + rect.height();
}

}  // namespace

// Filters the panel and its direct children, so a press on a label inside the panel starts the
// drag too; grandchildren are not filtered.
CurrentCallDrag::CurrentCallDrag(QWidget *panel, QWidget *form, QStackedWidget *extensionPages,
                                 std::function<QPoint()> home)
    : QObject(panel), m_panel(panel), m_form(form), m_pages(extensionPages), m_home(std::move(home))
{
    m_panel->installEventFilter(this);
    for (QWidget *child : m_panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
}

bool CurrentCallDrag::DroppedIntoComponent(const QWidget *form, QWidget *tMyComponent, int nPosLeft,
                                           int nPosTop, QWidget *&tTarget)
{
    tTarget = nullptr;
    try {
        if (!tMyComponent || !form)
            return false;
        const QPoint p(nPosLeft, nPosTop);
        // The component's place in the form: its own left and top plus those
        // of each parent below the form. Each parent must also contain the
        // point, or the component is hidden by its parent's edge there.
        QRect rect = tMyComponent->geometry();
        const QWidget *parent = tMyComponent->parentWidget();
        std::vector<const QWidget *> parents;
        // Example: a card at (5,5), size 20x10, in a parent at (100,50) of the form ends as
        // (105,55), 20x10. A chain deeper than kMaxParents counts as a miss.
        for (int n = 0; parent && parent != form; ++n, parent = parent->parentWidget()) {
            if (n >= kMaxParents)
                return false;
            parents.push_back(parent);
            rect.translate(parent->pos());
        }
        // A component whose chain ends at a null parent instead of form is never hit.
        if (parent != form || !StrictlyInside(rect, p))
            return false;
        QPoint origin;
        // The outermost parent comes first, so origin is each parent's top-left in form
        // coordinates; here QRect::contains includes the border, unlike the component test.
        for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
            origin += (*it)->pos();
            if (!QRect(origin, (*it)->size()).contains(p))
                return false;
        }
        tTarget = tMyComponent;
        return true;
    } catch (const std::exception &) {
        tTarget = nullptr;
        return false;
    }
}

int CurrentCallDrag::ParkingSlotAt(const QWidget *form, QPoint p)
{
    for (const TTelephonyParkinglotSpaceInfo &space :
         MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo) {
        QWidget *target = nullptr;
        if (space.pnlMain && space.pnlMain->isVisible() &&
            DroppedIntoComponent(form, space.pnlMain, p.x(), p.y(), target)) {
            // The first card hit ends the search, whatever its tag.
            const int tag = Tag(target);
            // A hit card whose tag is outside 0 to PARKING_CARDS - 1 gives -1 without trying the
            // cards after it.
            return tag >= 0 && tag < PARKING_CARDS ? tag : -1;
        }
    }
    return -1;
}

int CurrentCallDrag::shownPage() const
{
    if (!m_pages)
        return 0;
    const TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    // Pages are numbered from 1; the shown page is the one whose tab widget is the stack's current
    // widget, and 0 means none matches.
    for (int page = 1; page <= PEER_PAGES; ++page) {
        if (peers.tabTelephonyUser[page] &&
            peers.tabTelephonyUser[page].object() == m_pages->currentWidget())
            return page;
    }
    return 0;
}

int CurrentCallDrag::ExtensionAt(QPoint p) const
{
    // While the find results cover the pages, their cards are the targets.
    const QWidget *results =
        m_pages ? m_pages->parentWidget()->findChild<QWidget *>(
                      QStringLiteral("pnlTelephonyUserFound"), Qt::FindDirectChildrenOnly)
                : nullptr;
    // The results panel is looked up by object name among the direct children of the stack's
    // parent. While it is visible, the first visible card with a nonzero extension under P wins,
    // and a miss gives 0 without trying the pages beneath.
    if (results && results->isVisible()) {
        for (ExtensionFoundCard *card : results->findChildren<ExtensionFoundCard *>()) {
            QWidget *target = nullptr;
            if (card->isVisible() && card->extension() != 0 &&
                DroppedIntoComponent(m_form, card, p.x(), p.y(), target))
                return card->extension();
        }
        return 0;
    }
    const TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    const int page = shownPage();
    if (page < 1)
        return 0;
    for (int number = PEER_FIRST; number <= PEER_LAST; ++number) {
        const TTelephonyPeerSpaceInfo &entry = peers.MyTelephonyPeerSpaceInfo[number];
        // Only entries in use, placed on the shown page and with a visible card are tried, in
        // number order.
        if (!entry.bInUse || entry.nTabPos != page || !entry.pnlInfo || !entry.pnlInfo->isVisible())
            continue;
        QWidget *target = nullptr;
        if (!DroppedIntoComponent(m_form, entry.pnlInfo, p.x(), p.y(), target))
            continue;
        // The hit card's tag must itself be an extension number, or the search goes on.
        const int tag = Tag(target);
        if (tag >= PEER_FIRST && tag <= PEER_LAST)
            return tag;
    }
    return 0;
}

bool CurrentCallDrag::IsShownExtension(int nNumber) const
{
    if (nNumber < PEER_FIRST || nNumber > PEER_LAST)
        return false;
    const TTelephonyPeerSpaceInfo &entry =
        MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[nNumber];
    return entry.bInUse && entry.pnlInfo && entry.nTabPos == shownPage();
}

void CurrentCallDrag::SnapBack()
{
    // The home place is asked for each time, so it follows the layout as it stands.
    m_panel->move(m_home());
    // Resets the position sum to the resting place, so the next release compares against it.
    DragInfo().nPosPanel = m_panel->x() + m_panel->y();
    SetTag(m_panel, DragInfo().nPosPanel);
    m_panel->raise();
}

bool CurrentCallDrag::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    // Presses always reach mouseDown and are consumed only when a drag began; moves and releases
    // pass on to the watched widget unless a drag is under way.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            mouseDown(static_cast<QMouseEvent *>(event));
            return DragInfo().bPanelCurrentCallCapturing;
        case QEvent::MouseMove:
            if (!DragInfo().bPanelCurrentCallCapturing)
                return false;
            mouseMove(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            if (!DragInfo().bPanelCurrentCallCapturing)
                return false;
            mouseUp(static_cast<QMouseEvent *>(event));
            return true;
        default:
            return false;
    }
}

void CurrentCallDrag::mouseDown(QMouseEvent *event)
{
    try {
        // Only a left press during a call starts a drag; any other press goes on to the widget.
        if (MyAppControl.MyTelephonyInfo.tSIPState != STATE_INCALL ||
            event->button() != Qt::LeftButton)
            return;
        // Moves and the release reach the panel even outside the window.
        m_panel->grabMouse(Qt::ClosedHandCursor);
        TWindowPanelComponentInfo &info = DragInfo();
        info.bPanelCurrentCallCapturing = true;
        // The global press point is the reference for moves, because panel-local coordinates shift
        // as the panel moves.
        m_globalDown = event->globalPos();
        const QPoint spot = m_panel->mapFromGlobal(m_globalDown);
        info.pntPanelMouseDownSpot = {spot.x(), spot.y()};
        info.pntPanelCurrentCallInitPos = {m_panel->x(), m_panel->y()};
        // The sum of x and y is the panel's position mark; the release compares the panel's tag
        // with it to tell a drag from a click.
        info.nPosPanel = m_panel->x() + m_panel->y();
        SetTag(m_panel, info.nPosPanel);
        m_panel->raise();
    } catch (const std::exception &e) {
        LogHandlerFailure("pnlTelephonyCurrentCallMouseDown", e);
    }
}

void CurrentCallDrag::mouseMove(QMouseEvent *event)
{
    try {
        // The panel follows the pointer, by its offset from the grab point.
        const TWindowPanelComponentInfo &info = DragInfo();
        // Example: start (200,300), pressed at global (500,600), pointer now at (530,590): the
        // panel goes to (230,290) and its tag to 520.
        const QPoint place =
            QPoint(info.pntPanelCurrentCallInitPos.x, info.pntPanelCurrentCallInitPos.y) +
            (event->globalPos() - m_globalDown);
        m_panel->move(place);
        SetTag(m_panel, place.x() + place.y());
    } catch (const std::exception &e) {
        LogHandlerFailure("pnlTelephonyCurrentCallMouseMove", e);
    }
}

void CurrentCallDrag::mouseUp(QMouseEvent *event)
{
    try {
        // Grab and flag are cleared first, so they stay cleared even when the drop handling below
        // throws.
        m_panel->releaseMouse();
        DragInfo().bPanelCurrentCallCapturing = false;
        // A release whose tag still equals the press sum is a click and only snaps back; pressed
        // at (200,300), sum 500, and released with tag 520, it is a drop.
        if (Tag(m_panel) != DragInfo().nPosPanel) {
            // The drop point: the pointer, in the form's client area.
            const QPoint p = m_form->mapFromGlobal(event->globalPos());
            const int slot = ParkingSlotAt(m_form, p);
            // A parking card under the point wins; extensions are looked up only when no card is
            // hit.
            const int extension = slot < 0 ? ExtensionAt(p) : 0;
            // A drag that outlived its call only snaps back.
            if (m_actions && MyAppControl.MyTelephonyInfo.tSIPState == STATE_INCALL) {
                if (slot >= 0)
                    m_actions->ParkInSlot(slot);
                else if (extension > 0)
                    m_actions->TransferToNumber(QString::number(extension), true);
            }
        }
        SnapBack();
    } catch (const std::exception &e) {
        LogHandlerFailure("pnlTelephonyCurrentCallMouseUp", e);
    }
}
