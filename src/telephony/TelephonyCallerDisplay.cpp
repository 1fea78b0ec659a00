// Who is calling, on the call panel, in the tray and in the number box.
#include "TelephonyCallerDisplay.h"

#include "CallerText.h"
#include "Catalogue.h"
#include "TelephonyController.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"

namespace TelephonyCallerDisplay {

QString CurrentCaller()
{
    return CallerText(Tel().MyIncomingCallInfo.sDisplayName, Tel().sNumber);
}

void PutMissedNumberAside()
{
    const QString sShown = TelephonyController::ShownNumber();
    // Only the missed number itself: a number the operator typed or chose
    // since is the one being composed (sDigits) and stays.
    if (!Tel().bHasMissedCall || sShown.trimmed().isEmpty() || sShown == Panel().sDigits)
        return;
    Panel().sMissedNumber = sShown;
    TelephonyController::ShowNumber(QString());
}

bool RestoreMissedNumber()
{
    const QString sMissed = Panel().sMissedNumber;
    if (sMissed.isEmpty())
        return false;
    Panel().sMissedNumber.clear();
    TelephonyController::ShowNumber(sMissed);
    Tel().bHasMissedCall = true;
    return true;
}

void ForgetMissedNumber()
{
    Panel().sMissedNumber.clear();
}

void ShowRingingCaller()
{
    ITelephonyView *view = TelephonyView();
    const QString sCaller = CurrentCaller();
    const QString sRinging = CatalogueText(Cat::UI_STATE_RINGING);
    if (sCaller.isEmpty()) {
        view->SetCallNumber(sRinging, sRinging);
        return;
    }
    view->SetCallNumber(sCaller, sRinging + QStringLiteral(": ") + sCaller);
    view->SetTrayCaller(sCaller);
}

void AnnounceRingingCaller()
{
    // A blank caller shows no balloon (the view skips blank messages).
    TelephonyView()->ShowTrayIconMessage(MSG_TRAYINFO, CurrentCaller(), kRingingBalloonSeconds);
}

}  // namespace TelephonyCallerDisplay
