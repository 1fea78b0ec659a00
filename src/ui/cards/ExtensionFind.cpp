// Type-to-find on the extension column.
#include "ExtensionFind.h"

#include "Catalogue.h"
#include "ExtensionColumn.h"
#include "ExtensionFoundCard.h"
#include "Log.h"
#include "MainWindow.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "Records.h"
#include "SearchText.h"
#include "TransferActions.h"
#include "UiStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <algorithm>
#include <exception>
#include <utility>

namespace
{

constexpr int kHeaderHeight = 45;  // the tab headers above the pages
constexpr int kFieldHeight = 24;
constexpr int kFieldWidth = 180;
constexpr int kFieldMinWidth = 60;
constexpr int kMargin = 11;
constexpr int kCardGap = 17;
constexpr int kFrame = 3;  // the selection frame around the card
// Cards shown at most (four screens): a first letter may match a thousand
// extensions; "+N" says how many more match.
constexpr int kMaxShown = 48;

TTelephonyPeerInfo &Peers()
{
    return MyAppControl.MyTelephonyPeerInfo;
}

void LogFindFailure(const char *operation, const std::exception &e)
{
    LogOperationError(QStringLiteral("TfrmPrincipal.") + QLatin1String(operation), LOG_APP,
                      QString::fromLocal8Bit(e.what()), QLatin1String(operation));
}

}  // namespace

// Parented to the column widget, so Qt deletes this object with it. The results area, the
// selection frame and the no-match label all start hidden and only appear once the field holds a
// query that is not empty.
ExtensionFind::ExtensionFind(MainWindow &window, ExtensionColumn &column, QWidget *peer,
                             QStackedWidget *pages)
    : QObject(peer), m_window(window), m_column(column), m_peer(peer), m_pages(pages)
{
    m_field = new QLineEdit(peer);
    m_field->setObjectName(QStringLiteral("txtTelephonyPeerFind"));
    m_field->setFont(OpenSansFont(9));
    m_field->setClearButtonEnabled(true);
    // Tab never lands on the field; it gets the focus by a click or through open().
    m_field->setFocusPolicy(Qt::ClickFocus);
    // Every edit runs filter(), including the clear() in close().
    connect(m_field, &QLineEdit::textChanged, this, &ExtensionFind::filter);

    m_results = new NuoScrollBox(peer, QStringLiteral("pnlTelephonyUserFound"));
    m_results->hide();
    m_selectionFrame = new NuoPanel(m_results->content(),
                                    QStringLiteral("pnlTelephonyUserFoundSelection"),
                                    UiColor::FindSelection);
    m_selectionFrame->hide();
    m_none = MakeLabel(m_results->content(), QStringLiteral("lblTelephonyPeerFindNone"),
                       OpenSansFont(10), UiColor::TextMuted);
    m_none->move(kMargin, kMargin);
    m_none->hide();
    // The column reports card changes here so that a result card already showing that extension
    // can copy its new looks.
    connect(&column, &ExtensionColumn::cardChanged, this, &ExtensionFind::cardChanged);
}

void ExtensionFind::applyCaptions()
{
    m_field->setPlaceholderText(CatalogueText(Cat::UI_txtTelephonyPeerFind_Placeholder));
    // The tooltip repeats the placeholder text.
    m_field->setToolTip(m_field->placeholderText());
    SetLabelText(m_none, CatalogueText(Cat::UI_lblTelephonyPeerFindNone_Caption));
}

// Only extensions in use that already have a card are indexed, so this must run after the cards
// exist. The matches are not filtered again here; m_matches keeps its numbers until the next edit.
void ExtensionFind::rebuildIndex()
{
    // Column order: by configured position, as the pages show them.
    const TTelephonyPeerInfo &peers = Peers();
    std::vector<std::pair<int, int>> byPosition;  // position, number
    for (int number = PEER_FIRST; number <= PEER_LAST; ++number) {
        const TTelephonyPeerSpaceInfo &entry = peers.MyTelephonyPeerSpaceInfo[number];
        if (entry.bInUse && entry.pnlInfo)
            byPosition.emplace_back(entry.nPeerPos, number);
    }
    // The pairs sort by position first and then by number, so two extensions at the same position
    // keep number order.
    std::sort(byPosition.begin(), byPosition.end());
    m_index.clear();
    m_index.reserve(byPosition.size());
    for (const auto &[position, number] : byPosition) {
        const TTelephonyPeerSpaceInfo &entry = peers.MyTelephonyPeerSpaceInfo[number];
        // simplified() collapses the whitespace in the name. The query passes through the same
        // SearchFold in filter(), so both sides compare in one form.
        m_index.push_back({number, SearchFold(entry.sPeerName.simplified() + QLatin1Char(' ') +
                                              entry.sPeerID)});
    }
}

void ExtensionFind::layout()
{
    // The field sits left of the tab headers, over the filler header.
    const TTelephonyPeerInfo &peers = Peers();
    // The header after the last page tab, at index pages + 1, is the filler. With 3 pages that is
    // header 4.
    const int pages = qBound(0, peers.nTotalTab, PEER_PAGES);
    const QWidget *filler = peers.pnlTelephonyUserTab[pages + 1];
    // This leaves 6 px on each side of the field, and 180 applies when there is no filler.
    // Example: a 100 px filler gives room 88 and a field 88 wide, while a 400 px filler is capped
    // at 180.
    const int room = filler ? filler->width() - 2 * 6 : kFieldWidth;
    // The field is centred in the 45 px header row: (45 - 24) / 2 - 1 = 9.
    m_field->setGeometry(6, (kHeaderHeight - kFieldHeight) / 2 - 1,
                         qBound(kFieldMinWidth, room, kFieldWidth), kFieldHeight);
    m_field->raise();
    // The results cover the pages below the tab headers. qMax keeps the size from going negative
    // when the pages are small.
    m_results->setGeometry(m_pages->x(), m_pages->y() + kHeaderHeight,
                           qMax(0, m_pages->width() - 5), qMax(0, m_pages->height() - 48));
    // A new width can change the column count, so the grid is laid out again.
    if (m_filtering)
        showMatches();
}

void ExtensionFind::open()
{
    if (!m_window.isTelephonyPageActive())
        return;
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void ExtensionFind::close()
{
    m_field->clear();  // filter("") gives the pages back
    // Clearing the focus sends the keys back to the window.
    if (m_field->hasFocus())
        m_field->clearFocus();
}

int ExtensionFind::selectedExtension() const
{
    // A value of -1, or an index left stale past the end, gives 0, which callers read as no
    // selection.
    if (m_selected < 0 || m_selected >= int(m_matches.size()))
        return 0;
    return m_matches[size_t(m_selected)];
}

void ExtensionFind::moveSelection(int delta)
{
    if (m_matches.empty())
        return;
    // Among the cards shown.
    const int shown = std::min(int(m_matches.size()), kMaxShown);
    // The selection is clamped to the shown cards. With 60 matches and the selection at 47, +1
    // leaves it at 47.
    m_selected = qBound(0, m_selected + delta, shown - 1);
    showSelection();
}

bool ExtensionFind::activateSelection()
{
    try {
        const int number = selectedExtension();
        if (number == 0)
            return false;
        QWidget *card = Peers().MyTelephonyPeerSpaceInfo[number].pnlInfo;
        // The CTI peer list is indexed by extension number, like the card table.
        const int peerState =
            MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vPeerList[number]
                .nPeerState;
        bool acted = false;
        switch (MyAppControl.MyTelephonyInfo.tSIPState) {
            case STATE_ONLINE:
                // What a click on the card does: dial a free extension, pick up a ringing one.
                acted = card && (peerState == PEER_STATE_AVAILABLE || peerState == PEER_STATE_RINGING);
                // The real extension card is passed on, so the column's handler reads its tag and
                // state as for a mouse click.
                if (acted)
                    m_column.pnlTelephonyPeerSpaceGeneralClick(card);
                break;
            case STATE_INCALL:
                // What a drop of the current call on the card does.
                acted = m_actions && m_actions->TransferToNumber(QString::number(number), true);
                break;
            // In any other SIP state, Enter does nothing and returns false.
            default:
                break;
        }
        // The filter closes only when something happened, so a refused Enter keeps the query and
        // the selection.
        if (acted)
            close();
        return acted;
    } catch (const std::exception &e) {
        LogFindFailure("txtTelephonyPeerFindEnter", e);
        return false;
    }
}

void ExtensionFind::filter(const QString &text)
{
    try {
        // Text that is only whitespace simplifies to empty and gives the pages back.
        const QString query = SearchFold(text.simplified());
        if (query.isEmpty()) {
            restorePages();
            return;
        }
        // The selected extension is read before m_matches is cleared; after that its index would
        // be meaningless.
        const int previous = selectedExtension();
        m_matches.clear();
        for (const TEntry &entry : m_index) {
            if (SearchMatches(entry.sFolded, query))
                m_matches.push_back(entry.nNumber);
        }
        // The selection stays on its extension while it still matches.
        m_selected = m_matches.empty() ? -1 : 0;
        // Only the first 48 are searched. Example: if extension 205 was selected and now sits at
        // index 3, the selection becomes 3; if it now sits at index 50, or no longer matches, the
        // selection becomes 0.
        for (size_t i = 0; i < m_matches.size() && i < size_t(kMaxShown); ++i) {
            if (m_matches[i] == previous)
                m_selected = int(i);
        }
        // This is set before showMatches(), because resultCard() returns nothing while it is
        // false.
        m_filtering = true;
        showMatches();
    } catch (const std::exception &e) {
        LogFindFailure("txtTelephonyPeerFindChange", e);
    }
}

void ExtensionFind::showMatches()
{
    QWidget *content = m_results->content();
    const int width = m_results->width() - NuoScrollBox::kBarWidth;
    // There is at least one column. Example: with 400 px usable, (400 - 11) / 187 gives 2 columns.
    const int columns = qMax(1, (width - kMargin) / (ExtensionColumn::kCardWidth + kCardGap));
    m_shown = std::min(m_matches.size(), size_t(kMaxShown));
    // Result cards are made on demand, named 1, 2, … in order, and then kept. The pool never holds
    // more than 48.
    while (m_cards.size() < m_shown) {
        auto *card = new ExtensionFoundCard(content, int(m_cards.size()) + 1);
        connect(card, &ExtensionFoundCard::clicked, this, &ExtensionFind::resultClicked);
        m_cards.push_back(card);
    }
    for (size_t i = 0; i < m_cards.size(); ++i) {
        ExtensionFoundCard *card = m_cards[i];
        if (i >= m_shown) {
            card->hide();
            continue;
        }
        card->showExtension(m_matches[i]);
        // The grid is filled row by row. With 2 columns, i = 5 lands in column 1, row 2, at x = 11
        // + 187 and y = 11 + 2 × 91.
        const int column = int(i) % columns;
        const int row = int(i) / columns;
        card->move(kMargin + column * (ExtensionColumn::kCardWidth + kCardGap),
                   kMargin + row * (ExtensionColumn::kCardHeight + kCardGap));
        // A card whose extension has no picture or label was set to 0 and stays hidden, yet its
        // grid slot stays empty.
        card->setVisible(card->extension() != 0);
    }
    // No match, or how many more than shown.
    if (m_matches.empty()) {
        SetLabelText(m_none, CatalogueText(Cat::UI_lblTelephonyPeerFindNone_Caption));
        m_none->move(kMargin, kMargin);
    } else if (m_matches.size() > m_shown) {
        SetLabelText(m_none, QStringLiteral("+%1").arg(m_matches.size() - m_shown));
        // The row count rounds up. With 48 shown in 2 columns there are 24 rows, so "+N" sits at y
        // = 11 + 24 × 91; 60 matches read "+12".
        const int rows = int(m_shown + columns - 1) / columns;
        m_none->move(kMargin, kMargin + rows * (ExtensionColumn::kCardHeight + kCardGap));
    }
    m_none->setVisible(m_matches.empty() || m_matches.size() > m_shown);
    // This runs after the cards are placed, because the frame copies the selected card's geometry.
    showSelection();
    m_results->updateRange();
    m_results->show();
    m_results->raise();
    // The results are raised over the pages, and the field is raised over the results.
    m_field->raise();
}

ExtensionFoundCard *ExtensionFind::resultCard(int nNumber) const
{
    if (!m_filtering || nNumber == 0)
        return nullptr;
    // The search is linear over at most 48 shown cards; pooled cards that are hidden are not
    // searched.
    for (size_t i = 0; i < m_shown; ++i) {
        if (m_cards[i]->extension() == nNumber)
            return m_cards[i];
    }
    return nullptr;
}

void ExtensionFind::showSelection()
{
    QWidget *card = resultCard(selectedExtension());
    // A selected card hidden for lack of a picture shows no frame.
    if (!card || card->isHidden()) {
        m_selectionFrame->hide();
        return;
    }
    m_selectionFrame->setGeometry(card->geometry().adjusted(-kFrame, -kFrame, kFrame, kFrame));
    m_selectionFrame->show();
    // Stacking the frame under the card lets it appear as a 3 px border instead of covering the
    // card.
    m_selectionFrame->stackUnder(card);
    m_results->ensureWidgetVisible(card, 0, kMargin);
}

void ExtensionFind::restorePages()
{
    m_matches.clear();
    m_selected = -1;
    // The matches and the selection are reset on every call; the widgets are touched only when
    // leaving filtering.
    if (!m_filtering)
        return;
    m_filtering = false;
    m_results->hide();
    m_selectionFrame->hide();
    // Only the cards that were showing need hiding; the pool is kept for the next query.
    for (size_t i = 0; i < m_shown; ++i) m_cards[i]->hide();
    m_shown = 0;
}

void ExtensionFind::resultClicked(QWidget *sender)
{
    try {
        // What a click on the extension's own card does.
        const int number = Tag(sender);
        // A result card with no extension has tag 0, which the range check drops.
        if (number >= PEER_FIRST && number <= PEER_LAST)
            m_column.pnlTelephonyPeerSpaceGeneralClick(
                Peers().MyTelephonyPeerSpaceInfo[number].pnlInfo);
    } catch (const std::exception &e) {
        LogFindFailure("pnlPeerFoundClick", e);
    }
}

void ExtensionFind::cardChanged(int nNumber)
{
    // The results follow the extensions' states as the stream updates them.
    if (ExtensionFoundCard *card = resultCard(nNumber))
        card->showExtension(nNumber);
}
