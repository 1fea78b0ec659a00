// Filling the parking, queue and extension records and the matching CTI
// table flags from the configuration, before the window builds its cards.
#pragma once

namespace PanelSetup {
// Ten parking spaces numbered from PARKINGLOTEXT + 1. False on failure.
bool SetParkinglotInfo();
// Up to three queues from QUEUESLIST; bad entries are logged and skipped.
bool SetQueueInfo();
// Up to 150 extensions from PEERSLIST: the first five featured, thirty per
// tab, at most five tabs. Bad entries are logged and skipped.
bool SetPeerInfo();
}  // namespace PanelSetup
