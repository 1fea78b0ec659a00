// How people are named on screen: the call panel, the tray, the parking
// and queue cards all show a caller as "<name> <number>", or the number
// alone; the operator line shows the account.
#pragma once

#include <QString>

// "Transportes Rio 2135550142" for a name and a number; the number alone
// when the name is empty or only repeats the number; the name alone when
// there is no number. Blanks and control characters in the name are
// squeezed to single spaces, so a name sent by a peer cannot break a line.
QString CallerText(const QString &sName, const QString &sNumber);

// The operator line of the window: "(2001) Telefonista"; without a login
// only the name, without either nothing (never an empty "()").
QString OperatorText(const QString &sLogin, const QString &sDisplayName);
