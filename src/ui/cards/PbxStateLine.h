// The PBX columns of a console without a CTI manager: one line of text
// (lblTelephonyPbxState) across the top of the page in place of the queue,
// extension and parking-lot columns.
#pragma once

#include <QList>
#include <QObject>

class QLabel;
class QWidget;

class PbxStateLine : public QObject
{
public:
    // The line goes on page; columns are hidden while it shows.
    PbxStateLine(QWidget *page, QList<QWidget *> columns);

    // Hides the columns and shows text in their place.
    void show(const QString &text);

protected:
    // Keeps the line across the top of the page, whatever its size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_page;
    QList<QWidget *> m_columns;
    QLabel *m_line = nullptr;
};
