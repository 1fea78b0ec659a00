// The PBX columns of a console without a CTI manager: one line of text in
// place of the queue, extension and parking-lot cards.
#include <QEvent>
#include <QLabel>

#include "MainWindow.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "UiStyle.h"

namespace
{

// Keeps the line across the top of the page it is on, whatever its size.
class PageWideLine : public QObject
{
public:
    explicit PageWideLine(QLabel *label) : QObject(label), m_label(label)
    {
        label->parentWidget()->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QWidget *page = m_label->parentWidget();
        m_label->setGeometry(12, 12, qMax(0, page->width() - 24), 40);
    }

    QLabel *m_label;
};

}  // namespace

void MainWindow::ShowPbxColumnsUnavailable(const QString &text)
{
    for (QWidget *column : {static_cast<QWidget *>(pnlTelephonyLeftInfo),
                            static_cast<QWidget *>(pnlTelephonySeparator1),
                            static_cast<QWidget *>(pnlTelephonyPeer),
                            static_cast<QWidget *>(pnlTelephonySeparator2),
                            static_cast<QWidget *>(pnlTelephonyParkinglot)})
        column->hide();
    QLabel *line = pnlTelephony->findChild<QLabel *>(QStringLiteral("lblTelephonyPbxState"),
                                                      Qt::FindDirectChildrenOnly);
    if (!line) {
        line = MakeLabel(pnlTelephony, QStringLiteral("lblTelephonyPbxState"), OpenSansFont(10),
                         UiColor::Text);
        SetLabelAutoSize(line, false);
        line->setAlignment(Qt::AlignCenter);
        new PageWideLine(line);
    }
    line->setText(text);
    line->show();
}
