// The top of a queue or parking card: its title, shortened to a width with
// the full text as hint, and the dashed line under it.
#pragma once

#include <QString>

class NuoImage;
class QLabel;
class QWidget;

struct TCardHeader {
    QLabel *lblDesc = nullptr;
    NuoImage *imgSeparator = nullptr;
};

TCardHeader CreateCardHeader(QWidget *card, const QString &description, int fitWidth);
