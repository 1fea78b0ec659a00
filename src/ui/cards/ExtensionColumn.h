// The extension column: up to five pages of extension cards with custom
// tab headers, the featured area on page 1, card pictures by extension
// state, and clicks that dial or pick up an extension.
#pragma once

#include <QObject>

class NuoPanel;
class PanelHost;
class QStackedWidget;
class QWidget;

class ExtensionColumn : public QObject {
    Q_OBJECT
public:
    ExtensionColumn(PanelHost &host, QWidget *peer, QStackedWidget *pages);

    // Pages, tab headers, the featured and general areas; False on failure.
    bool createExtensionPages();
    // Places every configured extension's card, creating the cards the first
    // time; False on failure.
    bool placeExtensionCards(bool bCreate);
    // Page sizes, area widths and tab header places after a size change;
    // with bReselect the white header's page is selected again.
    bool layoutExtensionPages(bool bReselect);
    int pageCount() const;

    // An extension event: the card picture follows the extension's state.
    bool UpdatePeerInfo(int nPeerNumber);

    // Click on any control of an extension card (its tag is the extension).
    void pnlTelephonyPeerSpaceGeneralClick(QWidget *sender);
    // Click on an extension page's tab header (its tag is the page).
    void pnlTelephonyUserTabClick(QWidget *sender);

    static constexpr int kCardWidth = 170;
    static constexpr int kCardHeight = 74;

signals:
    // The card of an extension changed its picture or what it says.
    void cardChanged(int nPeerNumber);

private:
    void styleHeader(NuoPanel *header, bool selected);

    PanelHost &m_host;
    QWidget *m_peer;
    QStackedWidget *m_pages;
};
