// Tells whether a UDP port can be bound right now (listen and RTP ports), and
// picks free ones for tools and tests.
#pragma once

#include <QString>

// True when nPort can be bound on sIP (empty or "*" = every address).
bool CanBindUdp(const QString &sIP, int nPort);

// An even UDP port, with the nSpan - 1 ports after it, that sIP can bind now
// (picked at random in 20000-43999, clear of the usual ephemeral ports); 0 if none.
int FindFreeUdpPort(const QString &sIP, int nSpan = 1);
