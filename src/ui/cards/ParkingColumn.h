// The parking-lot column: ten cards built once, re-laid out on resize,
// updated by parking events and by the one-second tick, and clicked to
// pick a parked call up.
#pragma once

#include "Records.h"
#include "ViewControl.h"

#include <QObject>

class NuoScrollBox;
class PanelHost;
class QLabel;

class ParkingColumn : public QObject {
    Q_OBJECT
public:
    ParkingColumn(PanelHost &host, NuoScrollBox *column, QLabel *title);

    // Creates the ten cards and the bottom filler; False on failure.
    bool createParkingCards();
    // Widths after a size change; False on failure.
    bool layoutParkingCards();

    // A parking event for space nParkinglotSpace: colour, height, caller and
    // the start of its waiting time. Spaces without a card are ignored.
    bool UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber);
    // The one-second tick: waiting times and alarm colours at `now`.
    void UpdateParkinglotDuration(TDateTime now);

    // Click on any control of a card (its tag is the card index).
    void pnlTelephonyParkinglotSpaceGeneralClick(QWidget *sender);

private:
    // Tops of the cards below `index` and of the bottom filler.
    void restackBelow(int index);
    // Rows narrower or wider when the vertical bar comes or goes.
    void followVerticalBar();

    PanelHost &m_host;
    NuoScrollBox *m_column;
    QLabel *m_title;
    bool m_barShown = false;
};
