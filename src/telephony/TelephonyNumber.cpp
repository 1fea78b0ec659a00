// TelephonyController: the number in the box. The controller keeps it
// (sDigits, the number being composed; the shown number, what the box
// shows); the box only shows it and reports its caret and selection.
#include "TelephonyController.h"
#include "TelephonyGuard.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"

namespace
{

// Empty while the box shows its hint.
QString sShownNumber;

}  // namespace

namespace TelephonyController
{

const QString &ShownNumber()
{
    return sShownNumber;
}

void ShowNumber(const QString &sNumber)
{
    sShownNumber = sNumber;
    TelephonyView()->ShowNumber(sNumber);
}

void ForgetShownNumber()
{
    sShownNumber.clear();
}

bool DeleteInNumber(bool bForward)
{
    return Guarded("TValidateTelephony", "DeleteInNumber", LOG_VALIDATE, [&] {
        ITelephonyView *view = TelephonyView();
        QString &sDigits = Panel().sDigits;
        // Nothing to delete: the box (also one emptied by the operator) shows its hint.
        if (sShownNumber.isEmpty()) {
            ShowNumber(QString());
            return true;
        }
        // With a selection, the caret is where the selection starts.
        const int nCaret = view->NumberCaret();
        const int nSelected = view->NumberSelectionLength();
        bool bSingleBackward = false;
        if (nSelected > 0) {
            sDigits.remove(nCaret, nSelected);
        } else if (!bForward) {
            if (nCaret > 0 && nCaret <= sDigits.size()) {
                sDigits.remove(nCaret - 1, 1);
                bSingleBackward = true;
            }
        } else if (nCaret < sDigits.size()) {
            sDigits.remove(nCaret, 1);
        }
        ShowNumber(sDigits);
        view->SetNumberCaret(bSingleBackward ? nCaret - 1 : nCaret);
        return true;
    });
}

bool ChooseNumber(const QString &sNumber)
{
    return Guarded("TValidateTelephony", "ChooseNumber", LOG_VALIDATE, [&] {
        Panel().sDigits = sNumber;
        sShownNumber = sNumber;
        return true;
    });
}

bool ClearNumber(bool bShowHint)
{
    return Guarded("TValidateTelephony", "ClearNumber", LOG_VALIDATE, [&] {
        Panel().sDigits.clear();
        sShownNumber.clear();
        if (bShowHint)
            TelephonyView()->ShowNumber(QString());
        return true;
    });
}

}  // namespace TelephonyController
