// The operator's ways to hand the current call on: park it in a slot, pass
// it to a number, or give up a park still being set up. The drop of the
// current-call panel and the keyboard both go through here, so each action
// has one path with one set of checks and balloons.
#pragma once

#include <QString>

class TransferActions
{
public:
    virtual ~TransferActions() = default;

    // Parks the current call in parking card nSlot (0-9): only while in a
    // call and when the slot is configured and free ("Estacionando Chamada",
    // then a consultation to the slot's number + 100, cancelled when it
    // fails); a slot in use shows warning 6005 and nothing else. True when
    // the park was started.
    virtual bool ParkInSlot(int nSlot) = 0;
    // Blind transfer of the current call to sNumber ("Discando para o
    // usuário " + number, cancelled when refused). With bExtensionCard the
    // number is an extension card the operator can see, and only a free
    // extension is called. True when the transfer was started.
    virtual bool TransferToNumber(const QString &sNumber, bool bExtensionCard) = 0;
    // Gives up a park (consultation) that has not been joined yet and takes
    // the caller back. False when there is none.
    virtual bool CancelTransfer() = 0;
};
