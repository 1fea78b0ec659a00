// The main window's access for an operator without the mouse: Tab stops and
// their order, the key table's installation (the keys themselves are in
// src/ui/keys/WindowKeyTable.cpp), the names and states a screen reader
// reads, and the focus and announcements that follow the call.
#pragma once

class MainWindow;
class TransferActions;

class WindowAccess
{
public:
    explicit WindowAccess(MainWindow &window);

    // Tab stops, names and the page-wide call keys, once at construction.
    void setupKeyboardAccess();
    // Names that depend on the language, after the captions are in place.
    void applyAccessibleNames();
    // Extension cards, then parking cards, follow the action bar.
    void orderCardTabStops();
    // What follows every call state: toggle pictures and states, the call
    // panel's description, the focus and the announcements.
    void followCallState();
    // Announced to screen readers.
    void TransferFailed();

    // Where Enter on a card sends the call; not owned, may be nullptr.
    void setTransferActions(TransferActions *actions) { m_transferActions = actions; }
    // Enter on a focused extension or parking card during a call: transfer
    // or park, as a drop of the call on that card.
    bool cardKeyApplies() const;
    void cardEnterInCall();

private:
    MainWindow &m_window;
    TransferActions *m_transferActions = nullptr;
    // The call state of the last followCallState, to see rings and ends.
    int m_followedState = -1;
};
