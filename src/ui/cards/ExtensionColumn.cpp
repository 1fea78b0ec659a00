// Extension pages and cards: building, placement, states and clicks.
#include "ExtensionColumn.h"

#include "Artwork.h"
#include "Catalogue.h"
#include "ImageList.h"
#include "Log.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "PanelHost.h"
#include "TelephonyCommands.h"
#include "TextUtil.h"
#include "UiStyle.h"

#include <QLabel>
#include <QStackedWidget>

#include <exception>
#include <utility>
#include <vector>

namespace {

// Tab headers start 2 pixels above the column's top edge.
constexpr int kHeaderTop = -2;
constexpr int kHeaderHeight = 45;
constexpr int kHeaderWidth = 90;
// The smallest height of page 1's featured area. It is also the height used when its cards fill
// only one row.
constexpr int kFeaturedHeight = 148;
// The extra spacing between neighbouring cards, added on top of the computed gap, both across a
// row and between rows.
constexpr int kCardGap = 17;

TTelephonyPeerInfo &Peers()
{
    return MyAppControl.MyTelephonyPeerInfo;
}

int PageCount()
{
    // nTotalTab is clamped to 0..PEER_PAGES, so every loop over pages stays within that range even
    // with a bad count.
    return qBound(0, Peers().nTotalTab, PEER_PAGES);
}

// What a screen reader says of an extension's state.
QString PeerStateText(int state, bool bPaused)
{
    // Offline states are checked before the pause flag. A paused extension that is offline is
    // therefore announced as offline.
    if (state == PEER_STATE_UNREGISTERED || state == PEER_STATE_ERROR || state == PEER_STATE_DOWN)
        return CatalogueText(Cat::UI_A11Y_PEER_OFFLINE);
    if (bPaused)
        return CatalogueText(Cat::UI_A11Y_PEER_PAUSED);
    if (state == PEER_STATE_RINGING)
        return CatalogueText(Cat::UI_A11Y_PEER_RINGING);
    if (state == PEER_STATE_AVAILABLE)
        return CatalogueText(Cat::UI_A11Y_PEER_AVAILABLE);
    // Every remaining state, including values not named above, is announced as busy.
    return CatalogueText(Cat::UI_A11Y_PEER_BUSY);
}

void LogFailure(const QString &source, const std::exception &e, const QString &operation)
{
    LogOperationError(source, LOG_APP, QString::fromLocal8Bit(e.what()), operation);
}

}  // namespace

ExtensionColumn::ExtensionColumn(PanelHost &host, QWidget *peer, QStackedWidget *pages)
    : QObject(peer), m_host(host), m_peer(peer), m_pages(pages)
{
}

int ExtensionColumn::pageCount() const
{
    // Counts the widgets in the stack, not the configured nTotalTab.
    return m_pages->count();
}

void ExtensionColumn::styleHeader(NuoPanel *header, bool selected)
{
    // White marks the selected header. layoutExtensionPages finds the selection by this colour, so
    // the colour also serves as the selection state.
    header->setColor(selected ? UiColor::White : UiColor::TabIdle);
    header->setFontColor(selected ? UiColor::Text : UiColor::TextMuted);
    header->setBevel(selected ? NuoPanel::NoBevel : NuoPanel::TiledBevel);
}

bool ExtensionColumn::createExtensionPages()
{
    TTelephonyPeerInfo &peers = Peers();
    const int pages = PageCount();
    NuoPanel *previousHeader = nullptr;
    // Pages are numbered from 1, and the record arrays are indexed by page number. Index pages + 1
    // goes to the filler header after the loop.
    for (int i = 1; i <= pages; ++i) {
        auto *tab = new QWidget;
        tab->setObjectName(QStringLiteral("tabTelephonyUser%1").arg(i));
        tab->setWindowTitle(QString::number(i));
        SetTag(tab, i);
        m_pages->addWidget(tab);
        peers.tabTelephonyUser[i] = tab;

        auto *header = new NuoPanel(m_peer, QStringLiteral("pnlTelephonyUserTab%1").arg(i));
        header->setFont(OpenSansFont(9));
        header->setCaption(CatalogueText(Cat::UI_pnlTelephonyUserTab_Caption) + QString::number(i));
        // Headers run from right to left. The first sits flush with the column's right edge, and
        // each next one starts at the previous x minus its width plus 2. For example, in a
        // 300-pixel column the first header spans 210..300 and the second spans 122..212,
        // overlapping it by 2 pixels.
        const int left = previousHeader ? previousHeader->x() - previousHeader->width() + 2
                                        : m_peer->width() - kHeaderWidth;
        header->setGeometry(left, kHeaderTop, kHeaderWidth, kHeaderHeight);
        // Only page 1 starts out selected.
        styleHeader(header, i == 1);
        SetTag(header, i);
        // Each new header is raised, so where two overlap the later one lies on top.
        header->raise();
        connect(header, &NuoPanel::clicked, this, &ExtensionColumn::pnlTelephonyUserTabClick);
        peers.pnlTelephonyUserTab[i] = header;
        previousHeader = header;

        auto *user = new NuoScrollBox(tab, QStringLiteral("pnlTelephonyUser%1").arg(i));
        // The page control is as high as the column; the card area starts
        // below the tab headers and keeps a small margin at the bottom.
        user->setGeometry(0, kHeaderHeight, m_pages->width() - 5,
                          qMax(0, m_pages->height() - 48));
        SetTag(user, i);
        peers.pnlTelephonyUser[i] = user;
        QWidget *content = user->content();

        // There is only one featured area, built on page 1. Later pages read its geometry through
        // the records, so page 1 must be created first.
        if (i == 1) {
            auto *featured = new NuoPanel(content, QStringLiteral("pnlTelephonyUserFeatured"));
            featured->setGeometry(0, 0, m_peer->width() - 11, kFeaturedHeight);
            QLabel *label = MakeLabel(featured, QStringLiteral("lblTelephonyUserFeatured"),
                                      OpenSansFont(12), UiColor::Text,
                                      CatalogueText(Cat::UI_lblTelephonyUserFeatured_Caption));
            label->move(11, 12);
            auto *separator = new NuoPanel(featured, QStringLiteral("pnlTelephonyUserFeaturedSeparator"),
                                           UiColor::Separator);
            separator->setGeometry(6, label->y() + 27, featured->width() - 12, 1);
            peers.pnlTelephonyUserFeatured = featured;
            peers.lblTelephonyUserFeatured = label;
            peers.pnlTelephonyUserFeaturedSeparator = separator;
        }
        QWidget *featured = peers.pnlTelephonyUserFeatured;
        QWidget *featuredSeparator = peers.pnlTelephonyUserFeaturedSeparator;
        auto *general = new NuoPanel(content, QStringLiteral("pnlTelephonyUserGeneral%1").arg(i));
        // On page 1 the general area sits below the featured area; on other pages it starts at the
        // top. Its first height is the separator's offset plus one card height.
        general->setGeometry(featured->x(), i == 1 ? featured->y() + featured->height() : 0,
                             featured->width(), featuredSeparator->y() + kCardHeight);
        QLabel *generalLabel = MakeLabel(general, QStringLiteral("lblTelephonyUserGeneral%1").arg(i),
                                         OpenSansFont(12), UiColor::Text,
                                         CatalogueText(Cat::UI_lblTelephonyUserGeneral_Caption));
        // The heading and separator positions are copied from the featured ones, so every page's
        // heading lines up.
        generalLabel->move(peers.lblTelephonyUserFeatured->pos());
        auto *generalSeparator = new NuoPanel(
            general, QStringLiteral("pnlTelephonyUserGeneralSeparator%1").arg(i), UiColor::Separator);
        generalSeparator->setGeometry(featuredSeparator->geometry());
        peers.pnlTelephonyUserGeneral[i] = general;
        peers.lblTelephonyUserGeneral[i] = generalLabel;
        peers.pnlTelephonyUserGeneralSeparator[i] = generalSeparator;
        // The scroll range is recomputed once the page's content exists.
        user->updateRange();
    }
    // The filler header runs from the left edge to the last header.
    auto *filler = new NuoPanel(m_peer, QStringLiteral("pnlTelephonyUserTab%1").arg(pages + 1));
    // With no pages, the filler spans the whole column. Otherwise it reaches from x 0 to 3 pixels
    // past the last header's left edge; with the last header at 122, its width is 125.
    filler->setGeometry(0, kHeaderTop, previousHeader ? previousHeader->x() + 3 : m_peer->width(),
                        kHeaderHeight);
    filler->setFontColor(UiColor::White);
    filler->setBevel(NuoPanel::TiledBevel);
    // The filler is disabled and not connected to the click slot. Its tag, pages + 1, also lies
    // outside the range the tab click accepts.
    filler->setEnabled(false);
    SetTag(filler, pages + 1);
    filler->raise();
    peers.pnlTelephonyUserTab[pages + 1] = filler;
    return true;
}

bool ExtensionColumn::placeExtensionCards(bool bCreate)
{
    TTelephonyPeerInfo &peers = Peers();
    QWidget *featured = peers.pnlTelephonyUserFeatured;
    QWidget *separator = peers.pnlTelephonyUserFeaturedSeparator;
    // Before the pages are built there is nowhere to place cards, and the call still reports
    // success.
    if (!featured || !separator)
        return true;
    // The first entry, in table order, for each display position.
    const int total = qMax(0, peers.nTotalPeer);
    // byPosition[p] holds the lowest-numbered table entry whose nPeerPos is p, and 0 marks an
    // empty position. A second entry with the same position is skipped, and positions outside
    // 1..nTotalPeer are ignored.
    std::vector<int> byPosition(total + 1, 0);
    for (int number = PEER_FIRST; number <= PEER_LAST; ++number) {
        const int position = peers.MyTelephonyPeerSpaceInfo[number].nPeerPos;
        if (position >= 1 && position <= total && byPosition[position] == 0)
            byPosition[position] = number;
    }

    const int sLeft = separator->x();
    const int sTop = separator->y();
    const int width = separator->width();
    // The first estimate divides the separator width by the separator's left offset plus the card
    // width, capped at 5 columns.
    int columns = qMax(0, qMin(width / (sLeft + kCardWidth), 5));
    // Each card advances by its width, 17 pixels and the gap; near the
    // width where one more column starts, that row would run past the
    // separator's end, so it keeps one column less.
    auto gapFor = [width](int n) { return (width - n * kCardWidth) / (n + 2); };
    // A row needs columns * (card width + gap) plus kCardGap between neighbours. While that
    // exceeds the separator width, one column is dropped, but never below 1. An estimate of 0
    // stays 0, and then every card starts a new row in both areas.
    while (columns > 1 &&
           columns * (kCardWidth + gapFor(columns)) + (columns - 1) * kCardGap > width)
        --columns;
    const int gap = gapFor(columns);
    int x = sLeft;
    // Rows start 11 pixels below the separator.
    int y = sTop + 11;
    // Page 0 means no page has started yet. The first entry placed always resets x to sLeft plus
    // the gap.
    int page = 0;
    int column = 0;
    int count = 0;
    QWidget *lastFeatured = nullptr;
    bool featuredClosed = false;
    // The featured area ends below its last card's row (kept at least one row high).
    auto closeFeatured = [&](int bottom) {
        featured->resize(featured->width(), qMax(kFeaturedHeight, bottom));
        if (QWidget *general = peers.pnlTelephonyUserGeneral[1])
            general->move(general->x(), featured->y() + featured->height());
        featuredClosed = true;
    };
    for (int position = 1; position <= total; ++position) {
        const int number = byPosition[position];
        if (number == 0)
            continue;
        TTelephonyPeerSpaceInfo &entry = peers.MyTelephonyPeerSpaceInfo.writable(number);
        // An entry whose page does not exist has nowhere to go.
        if (!entry.bInUse || entry.nTabPos < 1 || entry.nTabPos > PageCount() ||
            !peers.pnlTelephonyUserGeneral[entry.nTabPos])
            continue;
        // A change of page restarts the layout at the first row, at the left edge plus the gap.
        if (entry.nTabPos != page) {
            page = entry.nTabPos;
            column = 0;
            x = sLeft + gap;
            y = sTop + 11;
        }
        // count covers every in-use entry reached on any page, card or not. It decides when the
        // featured rows end.
        ++count;
        // Featured entries go into page 1's featured area whatever their page number. All others
        // go into their own page's general area.
        QWidget *area = entry.bFeatured ? featured
                                        : static_cast<QWidget *>(peers.pnlTelephonyUserGeneral[entry.nTabPos]);
        // Cards are built only when bCreate is set. A call without it only moves existing cards,
        // and an entry with no card is counted but not placed.
        if (bCreate && !entry.pnlInfo) {
            auto *card = new NuoPanel(area, QStringLiteral("pnlPeer%1").arg(number));
            card->resize(kCardWidth, kCardHeight);
            card->setCaption(QString());
            auto *picture = new NuoImage(card, QStringLiteral("imgInfo"), &Artwork::imlImages170x74(),
                                         Artwork::PIC_CARD_GREY);
            picture->setEnabled(false);
            const QString name = entry.sPeerName.trimmed();
            const QString hint = name.isEmpty() ? entry.sPeerID
                                                : entry.sPeerID + QStringLiteral(" - ") + entry.sPeerName;
            QLabel *desc = MakeLabel(card, QStringLiteral("lblDesc"), OpenSansFont(9), UiColor::Text,
                                     FitTextToWidth(hint, kCardWidth));
            desc->move(17, 7);
            desc->setMaximumWidth(kCardWidth - 17 - 4);
            // The label is no wider than the card minus its 17-pixel left offset and a 4-pixel
            // right margin.
            desc->resize(qMin(desc->width(), desc->maximumWidth()), desc->height());
            desc->setToolTip(hint);
            // The card, the picture and the label all carry the extension number. The click slot
            // reads it back with Tag(sender).
            SetTags({card, picture, desc}, number);
            // A Tab stop: Enter dials or picks up, or transfers the current call.
            card->setKeyboardButton(true);
            card->setAccessibleName(CatalogueText(Cat::UI_A11Y_EXTENSION) + hint);
            connect(card, &NuoPanel::clicked, this,
                    &ExtensionColumn::pnlTelephonyPeerSpaceGeneralClick);
            entry.pnlInfo = card;
            entry.imgInfo = picture;
            entry.lblDesc = desc;
            card->show();
        }
        QWidget *card = entry.pnlInfo;
        if (!card)
            continue;
        // A card whose featured flag or page no longer matches its area is moved to the right
        // area. It is shown again because a reparented widget becomes hidden.
        if (card->parentWidget() != area) {
            card->setParent(area);
            card->show();
        }
        card->move(x, y);
        if (entry.bFeatured) {
            lastFeatured = card;
            ++column;
            // A featured row ends when it has the computed number of columns, or once the fifth
            // entry has been counted.
            if (column < columns && count < 5) {
                x = card->x() + kCardWidth + kCardGap + gap;
            } else {
                column = 0;
                x = sLeft + gap;
                y = card->y() + kCardHeight + kCardGap;
                // From the fifth entry on, the featured area is closed 10 pixels below the next
                // row's top. y then returns to the top of the separator, ready for the general
                // areas.
                if (count >= 5) {
                    // The first five positions hold the featured extensions.
                    closeFeatured(y + 10);
                    y = sTop + 11;
                }
            }
        } else {
            QWidget *general = peers.pnlTelephonyUserGeneral[entry.nTabPos];
            if (page >= 1 && page <= PEER_PAGES)
                general->resize(general->width(), y + 84);
            ++column;
            if (column >= columns) {
                column = 0;
                x = sLeft + gap;
                y = card->y() + kCardHeight + kCardGap;
            } else {
                x = card->x() + kCardWidth + kCardGap + gap;
            }
        }
    }
    // Fewer than five extensions: the area still ends below the last row,
    // which may be a second one in a narrow column.
    if (lastFeatured && !featuredClosed)
        closeFeatured(lastFeatured->y() > sTop + 11
                          ? lastFeatured->y() + kCardHeight + kCardGap + 10
                          : kFeaturedHeight);
    // Scroll ranges are refreshed only after every card has moved, because the area heights have
    // changed.
    for (int i = 1; i <= PageCount(); ++i) {
        if (auto *user = Control<NuoScrollBox>(peers.pnlTelephonyUser[i]))
            user->updateRange();
    }
    return true;
}

bool ExtensionColumn::layoutExtensionPages(bool bReselect)
{
    TTelephonyPeerInfo &peers = Peers();
    QWidget *featured = peers.pnlTelephonyUserFeatured;
    QWidget *separator = peers.pnlTelephonyUserFeaturedSeparator;
    if (!featured || !separator)
        return true;
    const int peerWidth = m_peer->width();
    // The width of a vertical scroll bar when the box shows one, else 0. Areas are narrowed by it
    // so that no card lies under the bar.
    auto barWidth = [](QWidget *widget) {
        auto *box = Control<NuoScrollBox>(widget);
        return box && box->showsVerticalBar() ? NuoScrollBox::kBarWidth : 0;
    };
    featured->resize(peerWidth - 11 - barWidth(peers.pnlTelephonyUser[1]), featured->height());
    // The separator keeps equal margins on both sides: its width is the area's width minus twice
    // its left offset.
    separator->resize(featured->width() - 2 * separator->x(), separator->height());

    NuoPanel *selected = nullptr;
    // Only pages that exist both in the stack and in the configured count are laid out again.
    const int pages = qMin(m_pages->count(), PageCount());
    for (int i = 1; i <= pages; ++i) {
        auto *user = Control<NuoScrollBox>(peers.pnlTelephonyUser[i]);
        QWidget *general = peers.pnlTelephonyUserGeneral[i];
        QWidget *generalSeparator = peers.pnlTelephonyUserGeneralSeparator[i];
        auto *header = Control<NuoPanel>(peers.pnlTelephonyUserTab[i]);
        // A page missing any of its parts is skipped and keeps its old geometry.
        if (!user || !general || !generalSeparator || !header)
            continue;
        user->resize(m_pages->width() - 5, qMax(0, m_pages->height() - 48));
        general->resize(peerWidth - 11 - barWidth(user), general->height());
        generalSeparator->resize(general->width() - 2 * separator->x(), generalSeparator->height());
        QWidget *previous = i > 1 ? peers.pnlTelephonyUserTab[i - 1] : nullptr;
        // Headers are placed right to left again, with the same 2-pixel overlap as at creation.
        header->move(previous ? previous->x() - previous->width() + 2 : peerWidth - kHeaderWidth,
                     header->y());
        // The selected header is recognised by the White colour styleHeader gives it.
        if (header->color() == UiColor::White)
            selected = header;
        header->raise();
        user->updateRange();
    }
    // The filler is stretched to end 3 pixels past the last header's new left edge.
    if (QWidget *filler = peers.pnlTelephonyUserTab[pages + 1]) {
        if (QWidget *last = peers.pnlTelephonyUserTab[pages])
            filler->resize(last->x() + 3, filler->height());
    }
    // The headers were just raised in page order, so clicking the selected header again restores
    // its page and the raising order around it.
    if (bReselect && selected)
        pnlTelephonyUserTabClick(selected);
    return true;
}

bool ExtensionColumn::UpdatePeerInfo(int nPeerNumber)
{
    try {
        // Numbers out of range, and extensions without a card picture, are ignored and reported as
        // success.
        if (nPeerNumber < PEER_FIRST || nPeerNumber > PEER_LAST)
            return true;
        auto *picture = Control<NuoImage>(Peers().MyTelephonyPeerSpaceInfo[nPeerNumber].imgInfo);
        if (!picture)
            return true;
        // The state and the pause flag come from the peer list of the client-socket record, not
        // from the layout record.
        const TClientSocketPeerInfo &table =
            MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vPeerList[nPeerNumber];
        const int state = table.nPeerState;
        int card = -1;
        // Unregistered or error gives grey, or red when paused. Down, or any value above error,
        // leaves the picture unchanged. Ringing gives orange. Available gives green, or red when
        // paused. Any other state gives red.
        if (state == PEER_STATE_UNREGISTERED || state == PEER_STATE_ERROR)
            card = table.bPeerPaused ? Artwork::PIC_CARD_RED : Artwork::PIC_CARD_GREY;
        else if (state == PEER_STATE_DOWN || state > PEER_STATE_ERROR)
            card = -1;
        else if (state == PEER_STATE_RINGING)
            card = Artwork::PIC_CARD_ORANGE;
        else if (state == PEER_STATE_AVAILABLE)
            card = table.bPeerPaused ? Artwork::PIC_CARD_RED : Artwork::PIC_CARD_GREEN;
        else
            card = Artwork::PIC_CARD_RED;
        if (card >= 0)
            picture->setItem(card);
        // The screen-reader description is written only when it differs from the current one.
        const QString stateText = PeerStateText(state, table.bPeerPaused);
        if (auto *panel = Control<QWidget>(Peers().MyTelephonyPeerSpaceInfo[nPeerNumber].pnlInfo);
            panel && panel->accessibleDescription() != stateText)
            panel->setAccessibleDescription(stateText);
        // cardChanged is emitted for every handled number, even when neither the picture nor the
        // description changed.
        emit cardChanged(nPeerNumber);
        return true;
    } catch (const std::exception &e) {
        LogFailure(QStringLiteral("TValidate.UpdatePeerInfo"), e, QStringLiteral("UpdatePeerInfo"));
        // On an exception the failure is logged and False returned. Anything already set on the
        // card stays as it is.
        return false;
    }
}

void ExtensionColumn::pnlTelephonyPeerSpaceGeneralClick(QWidget *sender)
{
    try {
        // Clicks on disabled or hidden cards are ignored, as are clicks in any telephone state
        // other than Online.
        if (!sender || !sender->isEnabled() || sender->isHidden())
            return;
        if (MyAppControl.MyTelephonyInfo.tSIPState != STATE_ONLINE)
            return;
        const int number = Tag(sender);
        if (number < PEER_FIRST || number > PEER_LAST)
            return;
        const int state = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vPeerList[number].nPeerState;
        const QString extension = QString::number(number);
        TelephonyCommands *telephone = m_host.telephonyCommands();
        // A ringing extension is picked up by dialing "*98" plus its number, so 2001 dials
        // "*982001". An available one is dialed directly, and any other state does nothing. The
        // balloon appears even when the host has no telephony commands object.
        if (state == PEER_STATE_RINGING) {
            m_host.ShowTrayIconMessage(
                MSG_TRAYINFO, CatalogueText(Cat::UI_BALLOON_PICKUP_USER) + extension, 2);
            // Directed pick-up of the ringing extension.
            if (telephone)
                telephone->Dial(QStringLiteral("*98") + extension);
        } else if (state == PEER_STATE_AVAILABLE) {
            m_host.ShowTrayIconMessage(
                MSG_TRAYINFO, CatalogueText(Cat::UI_BALLOON_DIALING_USER) + extension, 2);
            if (telephone)
                telephone->Dial(extension);
        }
    } catch (const std::exception &e) {
        LogFailure(QStringLiteral("TfrmPrincipal.pnlTelephonyPeerSpaceGeneralClick"), e,
                   QStringLiteral("pnlTelephonyPeerSpaceGeneralClick"));
    }
}

void ExtensionColumn::pnlTelephonyUserTabClick(QWidget *sender)
{
    try {
        if (!sender || !sender->isEnabled() || sender->isHidden())
            return;
        TTelephonyPeerInfo &peers = Peers();
        const int chosen = Tag(sender);
        const int pages = PageCount();
        // Tags outside 1..pages are ignored; the filler's tag is one of these.
        if (chosen < 1 || chosen > pages)
            return;
        for (int i = 1; i <= pages; ++i) {
            auto *header = Control<NuoPanel>(peers.pnlTelephonyUserTab[i]);
            if (!header)
                continue;
            if (i == chosen) {
                if (peers.tabTelephonyUser[i])
                    m_pages->setCurrentWidget(peers.tabTelephonyUser[i]);
                styleHeader(header, true);
                // The chosen header's neighbours on both sides are raised. For the last page, the
                // next index belongs to the filler header, so the filler is raised too.
                if (i > 1 && peers.pnlTelephonyUserTab[i - 1])
                    peers.pnlTelephonyUserTab[i - 1]->raise();
                if (peers.pnlTelephonyUserTab[i + 1])
                    peers.pnlTelephonyUserTab[i + 1]->raise();
            } else {
                styleHeader(header, false);
            }
        }
    } catch (const std::exception &e) {
        LogFailure(QStringLiteral("TfrmPrincipal.pnlTelephonyUserTabClick"), e,
                   QStringLiteral("pnlTelephonyUserTabClick"));
    }
}
