// TelephonyController: the action bar's toggles, forwarded to line 0.
#include "TelephonyController.h"

#include "EngineAdapter.h"
#include "TelephonyGuard.h"

namespace TelephonyController {

// The engine gets true exactly when the change is AUTOANSWER_OFF, and false for any other change.
bool SetAutoAnswer(TAutoAnswerChange tChange)
{
    return Guarded("TValidateTelephony", "SetAutoAnswer", LOG_VALIDATE, [&] {
        // Each toggle here skips the engine when Vax is null but still reports success.
        if (Vax)
            Vax->SetAutoAnswer(tChange == AUTOANSWER_OFF);
        return true;
    });
}

bool SetDoNotDisturb()
{
    return Guarded("TValidateTelephony", "SetDoNotDisturb", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->SetDoNotDisturb();
        return true;
    });
}

bool SetHold()
{
    return Guarded("TValidateTelephony", "SetHold", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->SetHold(0);
        return true;
    });
}

bool SetMicMute()
{
    return Guarded("TValidateTelephony", "SetMicMute", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->SetMicMute(0);
        return true;
    });
}

bool SetSpkMute()
{
    return Guarded("TValidateTelephony", "SetSpkMute", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->SetSpkMute(0);
        return true;
    });
}

bool SetDTMFMute()
{
    return Guarded("TValidateTelephony", "SetDTMFMute", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->SetDTMFMute(0);
        return true;
    });
}

// Unlike the other toggles, this fails when there is no engine or the engine refuses the
// recording.
bool SetRec()
{
    return Guarded("TValidateTelephony", "SetRec", LOG_VALIDATE,
                   [&] { return Vax && Vax->SetRec(0); });
}

}  // namespace TelephonyController
