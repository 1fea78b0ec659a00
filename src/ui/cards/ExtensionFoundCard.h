// A card of the find results standing in for an extension card: it shows
// that card's picture and text as they are now, carries its tooltip and
// what a screen reader says of it, and its tag is the extension, so a click,
// Enter or a drop on it means that extension. The extension cards stay on
// their pages; the results only lend their looks.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "NuoClickable.h"

class ExtensionFoundCard : public NuoClickable
{
    Q_OBJECT
public:
    // index: the card's place among the results (its name).
    ExtensionFoundCard(QWidget *parent, int index);

    // Shows extension nNumber's card as it is now; 0 for none.
    void showExtension(int nNumber);
    int extension() const { return m_number; }
    // The item of the card pictures shown.
    int picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number = 0;
    int m_picture = 0;
    QString m_text;
    QRect m_textPlace;
    QColor m_textColor;
};
