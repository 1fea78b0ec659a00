// A picture control showing one item of an image list, sized to it, with
// click and hover notifications; or a stretched dashed separator line.
#pragma once

#include "NuoClickable.h"

class ImageList;

class NuoImage : public NuoClickable {
    Q_OBJECT
public:
    NuoImage(QWidget *parent, const QString &name, const ImageList *list = nullptr,
             int item = 0);

    // Shows an item; the control takes the list's picture size.
    void setPicture(const ImageList *list, int item);
    void setItem(int item);
    int item() const { return m_item; }
    const ImageList *list() const { return m_list; }
    // A 1-pixel dashed line across the control's width instead of a picture.
    void setDashed(bool dashed);
    // Buttons look faded while disabled; card pictures are disabled only so
    // that clicks reach the card, and keep their look.
    void setDimmedWhenDisabled(bool dimmed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ImageList *m_list = nullptr;
    int m_item = 0;
    bool m_dashed = false;
    bool m_dimmedWhenDisabled = false;
};
