// Type-to-find on the extension column: a small find field (Ctrl+F) whose
// text filters the extension cards of every page by name or number,
// ignoring case and accents ("recep" finds "Recepção"). The matches are
// shown together over the pages, as result cards that look and act like
// the extension cards (which stay on their pages, so a keystroke only
// repaints a few cards); Up and Down move a selection, Enter on it dials
// (idle) or hands the call to it (in a call, as a drop on the card would),
// Escape clears the filter and gives the pages back. The keys are rows of
// the window's key table (WindowKeyTable).
#pragma once

#include <QObject>
#include <QString>

#include <vector>

class ExtensionColumn;
class ExtensionFoundCard;
class MainWindow;
class NuoPanel;
class NuoScrollBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;
class TransferActions;

class ExtensionFind : public QObject
{
    Q_OBJECT
public:
    // Builds the field on the column (peer) and the results area over the
    // pages.
    ExtensionFind(MainWindow &window, ExtensionColumn &column, QWidget *peer,
                  QStackedWidget *pages);

    // Where a call is handed on; nullptr leaves Enter idle-only.
    void setActions(TransferActions *actions) { m_actions = actions; }
    // The field's placeholder and the no-match text in the current language.
    void applyCaptions();
    // Reads the extensions' names and numbers (after the cards exist).
    void rebuildIndex();
    // Places the field and the results area after the column changed size,
    // and shows the matches again.
    void layout();

    // Ctrl+F: the field takes the focus with its text selected.
    void open();
    // Escape: the field is emptied and the pages come back.
    void close();
    // The selection moves by delta among the matches (stops at both ends).
    void moveSelection(int delta);
    // Enter: what a click (idle) or a drop (in a call) does on the selected
    // card. True when the console acted; the filter is closed then.
    bool activateSelection();

    QLineEdit *field() const { return m_field; }
    bool isFiltering() const { return m_filtering; }
    // The extensions that match, in the column's order; the first 48 are
    // shown, with "+N" for the others.
    const std::vector<int> &matches() const { return m_matches; }
    // The selected extension, 0 when none.
    int selectedExtension() const;
    // The result card showing extension nNumber, nullptr when none does.
    ExtensionFoundCard *resultCard(int nNumber) const;

private:
    struct TEntry {
        int nNumber;
        QString sFolded;  // "<name> <number>", folded for the search
    };
    void filter(const QString &text);
    void showMatches();
    void showSelection();
    void restorePages();
    void resultClicked(QWidget *sender);
    void cardChanged(int nNumber);

    MainWindow &m_window;
    ExtensionColumn &m_column;
    QWidget *m_peer;
    QStackedWidget *m_pages;
    QLineEdit *m_field;
    NuoScrollBox *m_results;
    NuoPanel *m_selectionFrame;
    QLabel *m_none;
    TransferActions *m_actions = nullptr;
    std::vector<TEntry> m_index;
    std::vector<int> m_matches;
    std::vector<ExtensionFoundCard *> m_cards;  // made as needed, then kept
    size_t m_shown = 0;                         // how many of them show matches
    int m_selected = -1;              // index into m_matches
    bool m_filtering = false;
};
