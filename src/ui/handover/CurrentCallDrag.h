// Dragging the current-call panel onto a parking card or an extension card
// hands the call on (park in that slot, blind transfer to that extension);
// the panel then goes back to its home place above the parking column.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QMouseEvent;
class QStackedWidget;
class QWidget;
class TransferActions;

class CurrentCallDrag : public QObject
{
    Q_OBJECT
public:
    // panel: the current-call panel (its children share its mouse handling);
    // form: the window's client area, in which hit tests are made;
    // extensionPages: the extension page stack (only the shown page counts);
    // home: where the panel rests, in its parent's coordinates.
    CurrentCallDrag(QWidget *panel, QWidget *form, QStackedWidget *extensionPages,
                    std::function<QPoint()> home);

    // Where a drop goes; not owned, may be nullptr (then a drop only snaps back).
    void setActions(TransferActions *actions) { m_actions = actions; }

    // True when (nPosLeft, nPosTop), in form coordinates, lies strictly inside
    // tMyComponent (its border does not count) and inside each of its
    // parents, so a card scrolled out of sight is not hit. tTarget is the
    // component on a hit, nullptr otherwise.
    static bool DroppedIntoComponent(const QWidget *form, QWidget *tMyComponent, int nPosLeft,
                                     int nPosTop, QWidget *&tTarget);
    // The parking card (0-9) under P, or -1.
    static int ParkingSlotAt(const QWidget *form, QPoint p);
    // The extension (20001-30001) whose card on the shown page (or among
    // the find results, while they show) is under P, or 0.
    int ExtensionAt(QPoint p) const;
    // True when nNumber has a card on the extension page shown now.
    bool IsShownExtension(int nNumber) const;

    // Puts the panel back at its home place.
    void SnapBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mouseDown(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseUp(QMouseEvent *event);
    int shownPage() const;

    QWidget *m_panel;
    QWidget *m_form;
    QStackedWidget *m_pages;
    std::function<QPoint()> m_home;
    TransferActions *m_actions = nullptr;
    QPoint m_globalDown;
};
