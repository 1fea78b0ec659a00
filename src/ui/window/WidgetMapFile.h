// Where each named widget is on the screen, for end-to-end tests that drive
// the real window from another process and cannot see its widgets.
//
// Only with NUOCONSOLE_WIDGET_MAP=FILE set: whenever FILE.request appears,
// the console writes FILE (whole, by renaming a temporary file) and then
// removes the request. One line per named widget of every top-level window:
//     1 553 320 170 74 frmPrincipal/frmPrincipalClient/pnlPeer20001
// visible (1 or 0), then x, y, width and height on the screen of the part
// its parents do not clip (the whole widget when hidden), then the object
// names from its window down to it (unnamed widgets left out).
#pragma once

#include <QObject>
#include <QString>

class WidgetMapFile : public QObject
{
    Q_OBJECT
public:
    // Starts looking for requests when NUOCONSOLE_WIDGET_MAP is set.
    explicit WidgetMapFile(QObject *parent = nullptr);

    // The map of every top-level window, as written to the file.
    static QString MapText();

private:
    void answerRequest();

    QString m_path;
};
