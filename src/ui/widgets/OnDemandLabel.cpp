// Labels read on demand, never announced.
#include "OnDemandLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace
{

const char kOnDemand[] = "nuoOnDemandLabel";

class OnDemandLabelAccessible : public QAccessibleWidget
{
public:
    explicit OnDemandLabelAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString shown = static_cast<QLabel *>(widget())->text();
        switch (t) {
            case QAccessible::Name: {
                const QString name = widget()->accessibleName();
                return name.isEmpty() ? shown : name + QLatin1Char(' ') + shown;
            }
            case QAccessible::Value:
                return shown;
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *OnDemandLabelFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLabel") && object->property(kOnDemand).toBool())
        return new OnDemandLabelAccessible(static_cast<QLabel *>(object));
    return nullptr;
}

}  // namespace

namespace OnDemandLabel
{

void Install(QLabel *label, const QString &name)
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(OnDemandLabelFactory);
    installed = true;
    if (!label)
        return;
    label->setProperty(kOnDemand, true);
    // An interface made for the label before (e.g. for an earlier text) is
    // dropped, so that the next question gets the on-demand one.
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(label);
    if (known && !dynamic_cast<OnDemandLabelAccessible *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    // QLabel::setText announces a new name only while the accessible name is empty.
    label->setAccessibleName(name);
}

}  // namespace OnDemandLabel
