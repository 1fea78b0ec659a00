// The main window's access for an operator without the mouse. Tab stops and
// their order, the key table's installation (the keys themselves are in
// src/ui/keys/WindowKeyTable.cpp), the names and states a screen reader
// reads, and the focus and announcements that follow the call.
#include "WindowAccess.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "ActionBar.h"
#include "Catalogue.h"
#include "CurrentCallPanel.h"
#include "ExtensionFind.h"
#include "KeyDispatcher.h"
#include "MainWindow.h"
#include "NumberBox.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "TransferActions.h"
#include "UiStyle.h"
#include "WindowKeyTable.h"

namespace
{

TTelephonyInfo &Tel()
{
    return MyAppControl.MyTelephonyInfo;
}

bool HasCall(int state)
{
    return state == STATE_INCALL || state == STATE_DIALING || state == STATE_RINGING ||
           state == STATE_DIAL_BUSY || state == STATE_DIAL_NOANSWER || state == STATE_DIAL_ERROR;
}

// The card a focused widget is, or belongs to: extension and parking cards
// are named pnlPeer<number> and pnlParkinglotSpace<index>.
const NuoClickable *FocusedCard(const QWidget *focused)
{
    const auto *card = qobject_cast<const NuoClickable *>(focused);
    if (!card || !card->isKeyboardButton())
        return nullptr;
    const QString name = card->objectName();
    if (name.startsWith(QLatin1String("pnlPeer")) ||
        name.startsWith(QLatin1String("pnlParkinglotSpace")))
        return card;
    return nullptr;
}

}  // namespace

WindowAccess::WindowAccess(MainWindow &window) : m_window(window) {}

void WindowAccess::setupKeyboardAccess()
{
    NuoClickable::InstallAccessibility();
    // The number box is the first Tab stop, the action bar follows.
    m_window.actionBar()->setupTabOrder();

    // Every key of the window, the page-wide call keys included, is a row
    // of one table.
    AddWindowKeys(*m_window.keyboard(), m_window);
}

bool WindowAccess::cardKeyApplies() const
{
    return Tel().tSIPState == STATE_INCALL && m_transferActions &&
           FocusedCard(m_window.focusWidget());
}

void WindowAccess::cardEnterInCall()
{
    const NuoClickable *card = FocusedCard(m_window.focusWidget());
    if (!card || !m_transferActions)
        return;
    // The same actions, with the same checks, as a drop of the call on the card.
    if (card->objectName().startsWith(QLatin1String("pnlParkinglotSpace")))
        m_transferActions->ParkInSlot(Tag(card));
    else
        m_transferActions->TransferToNumber(QString::number(Tag(card)), true);
}

void WindowAccess::applyAccessibleNames()
{
    m_window.actionBar()->applyAccessibleNames();
    m_window.currentCallPanel()->applyAccessibleName();
    orderCardTabStops();
    followCallState();
}

void WindowAccess::orderCardTabStops()
{
    // After the action bar: the extension cards, then the parking cards,
    // each as read, top to bottom and left to right.
    const auto cards = [this](const QString &prefix) {
        QList<NuoClickable *> found;
        for (NuoClickable *card : m_window.findChildren<NuoClickable *>()) {
            if (card->isKeyboardButton() && card->objectName().startsWith(prefix))
                found << card;
        }
        std::sort(found.begin(), found.end(), [this](const QWidget *a, const QWidget *b) {
            const QPoint pa = a->mapTo(&m_window, QPoint(0, 0));
            const QPoint pb = b->mapTo(&m_window, QPoint(0, 0));
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return found;
    };
    QWidget *previous = m_window.actionBar()->buttons().last();
    for (const QString &prefix :
         {QStringLiteral("pnlPeer"), QStringLiteral("pnlParkinglotSpace")}) {
        for (NuoClickable *card : cards(prefix)) {
            QWidget::setTabOrder(previous, card);
            previous = card;
        }
    }
}

void WindowAccess::followCallState()
{
    const int state = Tel().tSIPState;
    const int previous = m_followedState;
    m_followedState = state;

    // Hold belongs to a call (the controller clears it when the call ends).
    m_window.actionBar()->showCallFlags();

    // The call panel says who calls and in what state; the duration is left
    // to its label, read on demand.
    QString description = m_window.currentCallPanel()->callText();
    if (state == STATE_RINGING) {
        // The label reads "ringing": the caller comes from the call itself.
        const QString name = Tel().MyIncomingCallInfo.sDisplayName.trimmed();
        description =
            CatalogueText(Cat::UI_A11Y_RINGING_FROM) +
            (name.isEmpty() ? Tel().sNumber : name + QStringLiteral(", ") + Tel().sNumber);
    }
    m_window.currentCallPanel()->describe(description);
    if (previous < 0 || previous == state)
        return;

    const bool bStartsRinging = state == STATE_RINGING;
    const bool bEnded = HasCall(previous) && !HasCall(state);
    if (bStartsRinging)
        m_window.currentCallPanel()->announce(description);
    else if (bEnded)
        m_window.currentCallPanel()->announce(CatalogueText(Cat::UI_A11Y_CALL_ENDED));
    if (!bStartsRinging && !bEnded)
        return;
    // The keyboard comes back to the number box, unless a dialog or another
    // of the program's windows is in front.
    QWidget *active = QApplication::activeWindow();
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        (active && active != &m_window))
        return;
    // An operator looking an extension up keeps the find field: Enter and
    // Escape there answer and reject while the phone rings.
    ExtensionFind *find = m_window.extensionFind();
    if (bStartsRinging && find && m_window.focusWidget() == find->field())
        return;
    if (m_window.isTelephonyPageActive() && !m_window.isNumberBoxFocused())
        m_window.numberBox()->focusKeepingHint();
}

void WindowAccess::TransferFailed()
{
    m_window.currentCallPanel()->announce(CatalogueText(Cat::UI_A11Y_TRANSFER_FAILED));
}
