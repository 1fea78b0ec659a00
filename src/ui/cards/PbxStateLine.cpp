// The one line shown in place of the PBX columns when there is no CTI manager.
#include "PbxStateLine.h"

#include <QEvent>
#include <QLabel>

#include "UiStyle.h"

// Parented to the page, so this object is destroyed along with it.
PbxStateLine::PbxStateLine(QWidget *page, QList<QWidget *> columns)
    : QObject(page), m_page(page), m_columns(std::move(columns))
{
}

void PbxStateLine::show(const QString &text)
{
    for (QWidget *column : m_columns)
        column->hide();
    // The label and the event filter are built on the first show only; later calls change just the
    // text.
    if (!m_line) {
        m_line = MakeLabel(m_page, QStringLiteral("lblTelephonyPbxState"), OpenSansFont(10),
                           UiColor::Text);
        SetLabelAutoSize(m_line, false);
        m_line->setAlignment(Qt::AlignCenter);
        m_page->installEventFilter(this);
        place();
    }
    m_line->setText(text);
    m_line->show();
}

bool PbxStateLine::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the page matter, and only once the line exists.
    if (watched == m_page && event->type() == QEvent::Resize && m_line)
        place();
    return QObject::eventFilter(watched, event);
}

void PbxStateLine::place()
{
    // 12-pixel margins on each side; the width never goes below zero.
    m_line->setGeometry(12, 12, qMax(0, m_page->width() - 24), 40);
}
