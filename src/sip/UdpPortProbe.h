// Tells whether a UDP port can be bound right now (listen and RTP ports).
#pragma once

#include <QString>

// True when nPort can be bound on sIP (empty or "*" = every address).
bool CanBindUdp(const QString &sIP, int nPort);
