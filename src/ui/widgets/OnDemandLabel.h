// A label whose text changes too often to be announced, such as the call
// duration that ticks every second. It keeps a fixed accessible name ("Call
// duration"), so that Qt sends no NameChanged for each new text and a screen
// reader does not read the clock aloud; asked for its name, the label answers
// with that name and the text it shows at that moment.
#pragma once

#include <QString>

class QLabel;

namespace OnDemandLabel
{

// Gives the label its fixed name and the on-demand reading (the first call
// installs the accessibility factory).
void Install(QLabel *label, const QString &name);

}  // namespace OnDemandLabel
