// The process-wide state records of the console: every subsystem reads and
// writes these directly; the controllers carry no instance data of their own.
#pragma once

#include <atomic>

#include "NumberTable.h"
#include "ViewObject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <mutex>


// Days since 1899-12-30, the fraction being the local time of day.
using TDateTime = double;
using TTime = double;

// ---------------------------------------------------------------------------
// Enumerations (one byte each, values in declaration order from 0)
// ---------------------------------------------------------------------------

enum TVaxSIPState_OPT : uint8_t {
    // tSIPState starts at STATE_NONE (0); the byte value is the position in this list, so
    // STATE_INCALL is 4 and STATE_RINGING is 9.
    STATE_NONE,
    STATE_ONLINE,
    STATE_OFFLINE,
    STATE_REGISTERING,
    STATE_INCALL,
    STATE_DIALING,
    STATE_DIAL_BUSY,
    STATE_DIAL_NOANSWER,
    STATE_DIAL_ERROR,
    STATE_RINGING,
};

enum TCallDirection_OPT : uint8_t {
    // CALL_NONE is the default of tCallDirection, so a phone that has not yet made or taken a call
    // reads as neither outgoing nor incoming.
    CALL_NONE,
    CALL_OUTGOING,
    CALL_INCOMING,
};

enum TTransferState_OPT : uint8_t {
    // TRANSFER_NONE is the start value of tTransferState; the dialing and in-call values use the
    // same names as the matching TVaxSIPState_OPT values, but the numbers differ: TRANSFER_DIALING
    // is 1 where STATE_DIALING is 5.
    TRANSFER_NONE,
    TRANSFER_DIALING,
    TRANSFER_DIAL_BUSY,
    TRANSFER_DIAL_NOANSWER,
    TRANSFER_DIAL_ERROR,
    TRANSFER_INCALL,
    TRANSFER_INCALL_A_ABORT,
    TRANSFER_INCALL_C_ABORT,
};

enum TTransferType_OPT : uint8_t {
    // Blind is 0, so a value-initialised TTransferCallInfo has a blind transfer type; each of the
    // three types has its own enabled flag in TTelephonyInfo.
    TRANSFER_TYPE_BLIND,
    TRANSFER_TYPE_ATTENDED,
    TRANSFER_TYPE_SWAPPED,
};

enum TTransferService_OPT : uint8_t {
    // TRANSFER_SERVICE_EXTENSION is 0 and is the default of tTransferService.
    TRANSFER_SERVICE_EXTENSION,
    TRANSFER_SERVICE_PARKINGLOT,
    TRANSFER_SERVICE_DIAL,
};

enum TSwappedTransferLineType_OPT : uint8_t {
    SWAPPED_LINE_1,
    SWAPPED_LINE_2,
    SWAPPED_LINE_BOTH,
};

enum TCodecs_OPT : uint8_t {
    // CODEC_NULL is the last value (5) and the default of all five codec slots, so an unset slot
    // is never read as CODEC_GSM610, which is 0.
    CODEC_GSM610,
    CODEC_ILBC,
    CODEC_G711ALAW,
    CODEC_G711ULAW,
    CODEC_G729,
    CODEC_NULL,
};

enum TQOS_OPT : uint8_t {
    // QOS_NONE (0) is the default of both tCallQOS and tMediaQOS; the other six follow from
    // QOS_LOWEST (1) to QOS_HIGHEST (6).
    QOS_NONE,
    QOS_LOWEST,
    QOS_LOWER,
    QOS_LOW,
    QOS_HIGH,
    QOS_HIGHER,
    QOS_HIGHEST,
};

enum TDTMF_OPT : uint8_t {
    // DTMF_NONE is the default of tDTMF.
    DTMF_NONE,
    DTMF_INBAND,
    DTMF_OUTBAND,
    DTMF_SIPINFO,
};

enum TParkinglotState_OPT : uint8_t {
    // INUSE comes first (0), so a value-initialised parking entry or card reads as in use, not as
    // PARKINGLOT_STATE_NONE (2).
    PARKINGLOT_STATE_INUSE,
    PARKINGLOT_STATE_NOTINUSE,
    PARKINGLOT_STATE_NONE,
};

enum TMainSocketClientStateMachine_OPT : uint8_t {
    // NONE is the value InitProcessStartValues sets; authentication steps 1 to 5 take the values 2
    // to 6, RUNNING is 7 and CLOSING is 8.
    MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE,
    MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING,
    MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP1,
    MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2,
    MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3,
    MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP4,
    MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP5,
    MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING,
    MAIN_SOCKET_CLIENT_STATE_MACHINE_CLOSING,
};

// Extension states as the CTI event stream reports them (codes 3, 8, 9
// and 10 are never produced).
enum TPeerState_OPT : uint8_t {
    // The numbers are given explicitly because the codes have gaps; nPeerState keeps the code as a
    // plain byte, so it can hold a value that is not one of these names.
    PEER_STATE_UNREGISTERED = 0,
    PEER_STATE_DOWN = 1,
    PEER_STATE_OTHER = 2,
    PEER_STATE_DIALING = 4,
    PEER_STATE_RING = 5,
    PEER_STATE_RINGING = 6,
    PEER_STATE_UP = 7,
    PEER_STATE_AVAILABLE = 11,
    PEER_STATE_ERROR = 12,
};

enum TTrayMessages_OPT : uint8_t {
    // MSG_TRAYINFO is 0, then MSG_TRAYWARNING 1 and MSG_TRAYERROR 2.
    MSG_TRAYINFO,
    MSG_TRAYWARNING,
    MSG_TRAYERROR,
};

// ---------------------------------------------------------------------------
// Capacities and PBX number ranges
// ---------------------------------------------------------------------------

constexpr int QUEUE_FIRST = 10001;
// Both ends of each range are included, so queues 10001..11001 give a TNumberTable of kSize 1001.
constexpr int QUEUE_LAST = 11001;
constexpr int PEER_FIRST = 20001;
// 20001..30001 is 10001 numbers, so the first write to a peer table creates 10001 empty slot
// pointers, and one entry per number written.
constexpr int PEER_LAST = 30001;
constexpr int PARKING_FIRST = 701;
// 701..801 is 101 parking numbers.
constexpr int PARKING_LAST = 801;
// The per-slot arrays hold this plus one entries (1001) so that slot 1000 is index 1000.
constexpr int QUEUE_CALLER_SLOTS = 1000;   // slots 1..1000 per queue
// Fixed count of parking cards and of configured parking space names; both arrays use it.
constexpr int PARKING_CARDS = 10;
// Fixed count of queue cards and of configured queue space names.
constexpr int QUEUE_CARDS = 3;
// Size of vLastCalls; InitProcessStartValues clears all 11 entries.
constexpr int LAST_CALLS = 11;
constexpr int FIFO_SLOTS = 500;            // ring buffers hold at most 499 entries
// AddComposedMessage pads sMsgs to this size and refuses a message once nMsgPos reaches it.
constexpr int COMPOSED_MESSAGE_SLOTS = 100;
// The page arrays of TTelephonyPeerInfo hold PEER_PAGES + 1 (6) entries, and the tab array holds
// PEER_PAGES + 2 (7).
constexpr int PEER_PAGES = 5;

// ---------------------------------------------------------------------------
// Process facts
// ---------------------------------------------------------------------------

struct TAppInfo {
    // InitProcessStartValues sets it to now; as a day count, SecondsBetween(tStartAppTime,
    // NowAsDateTime()) gives the seconds since the start.
    TDateTime tStartAppTime = 0;
    QString sCustomBuild;
    QString sAppFilePath;   // folder of the executable, ending in "/"
    QString sUserHomePath;  // per-user data folder, ending in "/"
    // The stop signal of every worker loop: written on the UI thread, read by
    // the log writers and other workers, so it is atomic.
    std::atomic<bool> bIsRunning = false;
    bool bForceAppTerminate = false;
    // InitProcessStartValues resets it to 0.
    int nTimesToClose = 0;
    bool bUsingMainProxy = true;
    bool bAudioControlRunning = false;
    // InitProcessStartValues resets it to 0.
    int nCountSIPMsgNotify = 0;
};

struct TComposedMessage {
    // Index of the next free slot, 0..99; 100 means full, and AddComposedMessage also refuses a
    // negative value.
    int nMsgPos = 0;
    // Empty until the first AddComposedMessage call, which pads it to exactly 100 entries.
    QStringList sMsgs;
};

struct TGenericFifo {
    // A fixed ring of FIFO_SLOTS strings; its two indices start at 0.
    std::array<QString, FIFO_SLOTS> vFifo;
    int nWP = 0;
    int nRP = 0;
};

struct TSIPDataInfo {
    QString sMsg;
    int nSeq = 0;
};

struct TSIPMsgNotifyFifo {
    bool bRunning = false;
    // FIFO_SLOTS entries in a fixed array, each a message text with a sequence number.
    std::array<TSIPDataInfo, FIFO_SLOTS> vFifo;
    int nWP = 0;
    int nRP = 0;
};

struct TVoiceMailInfo {
    int nBlinkState = 0;
    bool bIsMsgWaiting = false;
    int nNewMsgCount = 0;
    int nOldMsgCount = 0;
    int nNewUrgentMsgCount = 0;
    int nOldUrgentMsgCount = 0;
};

// ---------------------------------------------------------------------------
// The SIP phone
// ---------------------------------------------------------------------------

struct TIncomingCallInfo {
    QString sCallId;
    QString sDisplayName;
    QString sFromURI;
    QString sToURI;
    // Starts at 0 for each value-initialised record.
    int nRingCount = 0;
};

struct TOutgoingCallInfo {
    bool bPlayCalling = false;
    int nCallingCount = 0;
};

struct TTransferCallInfo {
    TTransferState_OPT tTransferState = TRANSFER_NONE;
    int nLineNumber = 0;
    TTransferType_OPT tTransferType = TRANSFER_TYPE_BLIND;
    TTransferService_OPT tTransferService = TRANSFER_SERVICE_EXTENSION;
    QString sTransferDest;
    int nTransferSwappedIndex = 0;
};

struct TTelephonyInfo {
    // Two lines, both false at the start because of the {} initialiser.
    std::array<bool, 2> vLinesOpen{};
    TVaxSIPState_OPT tSIPState = STATE_NONE;
    bool bInHangupProcess = false;
    int nTotalLine = 0;
    int nTimesOpenLine = 0;
    int nErrorCount = 0;
    bool bHasMissedCall = false;
    TCallDirection_OPT tCallDirection = CALL_NONE;
    QString sNumber;
    TIncomingCallInfo MyIncomingCallInfo;
    TOutgoingCallInfo MyOutgoingCallInfo;
    // A day count like every TDateTime; FormatElapsedClock(tCallStartTime, NowAsDateTime()) gives
    // the call clock.
    TDateTime tCallStartTime = 0;
    QString sRecFileName;
    bool bInAutoAnswer = false;
    bool bInDND = false;
    bool bInHold = false;
    bool bInMicMute = false;
    bool bInSpkMute = false;
    bool bInDTMFMute = false;
    bool bInRingMute = false;
    bool bInRec = false;
    int nAudioDeviceIn = 0;
    int nAudioDeviceOut = 0;
    int nAudioDeviceRing = 0;
    int nSpkVol = 0;
    int nMicVol = 0;
    int nDTMFVol = 0;
    int nRingVol = 0;
    bool bBlindTransferEnabled = false;
    bool bAttendedTransferEnabled = false;
    bool bSwappedTransferEnabled = false;
    TTransferCallInfo MyTransferCallInfo;
};

// ---------------------------------------------------------------------------
// The CTI manager connection and its tables
// ---------------------------------------------------------------------------

// One PBX queue; each per-slot field is its own array, slots 1..1000
// (index 0 is unused so that slot numbers index directly).
struct TClientSocketQueueInfo {
    bool bQueueUsed = false;
    int nLastInsertCounter = 0;
    // The {} zero-fills the bool, TDateTime and int arrays; the QString arrays need no initialiser
    // because a default QString is empty.
    std::array<bool, QUEUE_CALLER_SLOTS + 1> bCallerUsed{};
    std::array<QString, QUEUE_CALLER_SLOTS + 1> sUniqueid;
    std::array<QString, QUEUE_CALLER_SLOTS + 1> sCallerIDNum;
    std::array<QString, QUEUE_CALLER_SLOTS + 1> sCallerIDName;
    std::array<QString, QUEUE_CALLER_SLOTS + 1> sStartPosition;
    // Day counts, one for each caller slot.
    std::array<TDateTime, QUEUE_CALLER_SLOTS + 1> tDateTimeEnterQueue{};
    std::array<int, QUEUE_CALLER_SLOTS + 1> nInsertCounter{};
};

struct TClientSocketPeerInfo {
    bool bPeerUsed = false;
    uint8_t nPeerState = 0;  // TPeerState_OPT code
    bool bPeerPaused = false;
};

struct TClientSocketParkinglotInfo {
    bool bParkinglotUsed = false;
    TParkinglotState_OPT tParkinglotState = PARKINGLOT_STATE_INUSE;
};

struct TClientSocketInfo {
    QString sQueueList;
    // Indexed by PBX queue number 10001..11001; since each entry holds seven 1001-entry arrays,
    // only the queues that are written take memory, and an unused number reads as an entry with
    // bQueueUsed false.
    TNumberTable<TClientSocketQueueInfo, QUEUE_FIRST, QUEUE_LAST> vQueueList;
    QString sPeerList;
    // Indexed by extension number 20001..30001; reading a number never written gives bPeerUsed
    // false and state code 0.
    TNumberTable<TClientSocketPeerInfo, PEER_FIRST, PEER_LAST> vPeerList;
    QString sParkinglotList;
    // Indexed by parking number 701..801; an unwritten number reads as not used and
    // PARKINGLOT_STATE_INUSE.
    TNumberTable<TClientSocketParkinglotInfo, PARKING_FIRST, PARKING_LAST> vParkinglotList;
};

struct TCTIManagerInfo {
    TClientSocketInfo MyClientSocketInfo;
    // InitProcessStartValues sets it back to NONE, together with bReconnecting false.
    TMainSocketClientStateMachine_OPT tMainSocketClientStateMachine =
        MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE;
    // Unfinished tail of the event stream, kept as the bytes received.
    QByteArray sSaveLastPartOfMessage;
    // An event block outgrew the tail limit: its bytes are skipped up to
    // its terminator.
    bool bSaveLastPartOverflow = false;
    int nTotalSocketReadEvents = 0;
    int nTotalProcessedEvents = 0;
    bool bReconnecting = false;
};

// ---------------------------------------------------------------------------
// The cards of the three PBX columns (view objects belong to the window)
// ---------------------------------------------------------------------------

struct TTelephonyParkinglotSpaceInfo {
    int nMyID = 0;
    int nPBXID = 0;
    QString sDescription;
    TParkinglotState_OPT tState = PARKINGLOT_STATE_INUSE;
    QString sPhoneNumber;
    // Stored as a plain double in the same day-count form as TDateTime.
    TTime tStartTime = 0;
    // Each view pointer is nullptr until the window sets it.
    TViewObject pnlMain = nullptr;
    TViewObject lblDesc = nullptr;
    TViewObject imgSeparator = nullptr;
    TViewObject pnlInfo = nullptr;
    TViewObject imgSmile = nullptr;
    TViewObject lblPhoneNumer = nullptr;
    TViewObject lblDuration = nullptr;
};

struct TTelephonyParkinglotInfo {
    int nTotalParkinglot = 0;
    // Always exactly ten cards, whether or not they are used.
    std::array<TTelephonyParkinglotSpaceInfo, PARKING_CARDS> MyTelephonyParkinglotSpaceInfo;
    int nFirstAlarmDuration = 0;
    int nSecondAlarmDuration = 0;
    TViewObject pnlSpaceBottom = nullptr;
};

struct TTelephonyQueueCallersInfo {
    bool bInUse = false;
    QString sPhoneNumber;
    QString sPhoneDescription;
    TTime tStartTime = 0;
    TViewObject pnlInfo = nullptr;
    TViewObject imgSmile = nullptr;
    TViewObject lblPhoneNumer = nullptr;
    TViewObject lblDuration = nullptr;
};

struct TTelephonyQueueSpaceInfo {
    int nMyID = 0;
    int nPBXID = 0;
    // The count sits beside a fixed 1001-entry caller array, so each of the three queue cards
    // always holds 1001 caller records.
    int nCallersInQueue = 0;
    QString sDescription;
    // Caller slots 1..1000 (index 0 unused).
    std::array<TTelephonyQueueCallersInfo, QUEUE_CALLER_SLOTS + 1> MyTelephonyQueueCallersInfo;
    TViewObject pnlMain = nullptr;
    TViewObject lblDesc = nullptr;
    TViewObject lblCollapsed = nullptr;
    TViewObject imgSeparator = nullptr;
    TViewObject pnlCallerInQueue = nullptr;
    TViewObject lblNoCallers = nullptr;
};

struct TTelephonyQueueInfo {
    int nTotalQueue = 0;
    // Always three cards; each holds its full caller array.
    std::array<TTelephonyQueueSpaceInfo, QUEUE_CARDS> MyTelephonyQueueSpaceInfo;
};

struct TTelephonyPeerSpaceInfo {
    bool bInUse = false;
    bool bFeatured = false;
    QString sPeerID;
    QString sPeerName;
    int nPeerPos = 0;
    int nTabPos = 0;
    TViewObject pnlInfo = nullptr;
    TViewObject imgInfo = nullptr;
    TViewObject lblDesc = nullptr;
};

struct TTelephonyPeerInfo {
    int nTotalTab = 0;
    int nTotalPeer = 0;
    // Indexed by extension number like vPeerList, with memory only for the extensions written.
    TNumberTable<TTelephonyPeerSpaceInfo, PEER_FIRST, PEER_LAST> MyTelephonyPeerSpaceInfo;
    // Extension pages 1..5 and tab headers 1..6 (index 0 unused).
    std::array<TViewObject, PEER_PAGES + 1> tabTelephonyUser{};
    // Entries 1..5 are the pages; entry 0 stays nullptr from the {} initialiser.
    std::array<TViewObject, PEER_PAGES + 1> pnlTelephonyUser{};
    std::array<TViewObject, PEER_PAGES + 1> pnlTelephonyUserGeneral{};
    std::array<TViewObject, PEER_PAGES + 1> lblTelephonyUserGeneral{};
    std::array<TViewObject, PEER_PAGES + 1> pnlTelephonyUserGeneralSeparator{};
    // Seven entries, so the tab headers 1..6 index directly and entry 0 is unused.
    std::array<TViewObject, PEER_PAGES + 2> pnlTelephonyUserTab{};
    TViewObject pnlTelephonyUserFeatured = nullptr;
    TViewObject lblTelephonyUserFeatured = nullptr;
    TViewObject pnlTelephonyUserFeaturedSeparator = nullptr;
};

struct TAppControl {
    // One aggregate holding the phone, the CTI connection and the three card columns, reached
    // through the single MyAppControl.
    TTelephonyInfo MyTelephonyInfo;
    TCTIManagerInfo MyCTIManagerInfo;
    TTelephonyParkinglotInfo MyTelephonyParkinglotInfo;
    TTelephonyQueueInfo MyTelephonyQueueInfo;
    TTelephonyPeerInfo MyTelephonyPeerInfo;
};

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

struct TCodecsInfo {
    // All five slots default to CODEC_NULL, so an unconfigured slot names no codec.
    TCodecs_OPT tCodec1 = CODEC_NULL;
    TCodecs_OPT tCodec2 = CODEC_NULL;
    TCodecs_OPT tCodec3 = CODEC_NULL;
    TCodecs_OPT tCodec4 = CODEC_NULL;
    TCodecs_OPT tCodec5 = CODEC_NULL;
};

struct TConfigCTIManagerInfo {
    QString sServerIP;
    int nServerPort = 0;
    int nServerReconnectTmr = 0;
};

struct TConfigParkinglotInfo {
    int nParkinglotEXT = 0;
    QString sParkinglotName;
    // One name per parking card; the size matches PARKING_CARDS.
    std::array<QString, PARKING_CARDS> sParkinglotSpaceName;
    int nFirstAlarmDuration = 0;
    int nSecondAlarmDuration = 0;
};

struct TConfigQueueInfo {
    QString sQueues;
    // One name per queue card; the size matches QUEUE_CARDS.
    std::array<QString, QUEUE_CARDS> sQueueSpaceName;
};

struct TConfigPeerInfo {
    QString sPeers;
    // Indexed by extension number; a number never written reads as an empty QString through
    // TNumberTable's shared empty entry.
    TNumberTable<QString, PEER_FIRST, PEER_LAST> sPeerSpaceName;
};

struct TConfigInfo {
    int nLogVerbose = 0;
    int nLogKeepDays = 30;  // daily log files kept; 0 keeps them all
    bool bLogIntegratorAct = false;
    bool bLogNavigateAct = false;
    bool bLogDTMFAct = false;
    bool bLogSIPAct = false;
    QString sLanguage;
    QString sSkinName;
    int nSIPExpire = 0;
    bool bBindToListenIP = false;
    QString sUserName;
    QString sDisplayName;
    QString sAuthLogin;
    QString sAuthPassword;
    QString sDomain;
    QString sSIPProxyDefault;
    QString sSIPProxy1;
    QString sSIPProxyAlias1;
    QString sSIPProxy2;
    QString sSIPProxyAlias2;
    bool bAlternativeProxy = false;
    bool bRegisterToProxy = false;
    TCodecsInfo MyCodecsInfo;
    QString sAudioDeviceIn;
    QString sAudioDeviceOut;
    QString sAudioDeviceRing;
    QString sXFerSeparator;
    int nRegisterToProxyTime = 0;
    bool bEnableKeepAlive = false;
    int nKeepAliveTime = 0;
    bool bAvoidInvalidRequest = false;
    bool bEnableEchoNoiseCancellation = false;
    bool bEnableAGC = false;
    bool bEnableMicBoost = false;
    int nSIPPort = 0;
    int nRTPPort = 0;
    TQOS_OPT tCallQOS = QOS_NONE;
    TQOS_OPT tMediaQOS = QOS_NONE;
    TDTMF_OPT tDTMF = DTMF_NONE;
    bool bEnableTelURLRequest = false;
    QString sTelURLDialPrefix;
    QString sRingFileNameIn;
    QString sRingFileNameOut;
    QString sDTMFFileName;
    QString sBeepFileName;
    TConfigCTIManagerInfo MyConfigCTIManagerInfo;
    TConfigParkinglotInfo MyConfigParkinglotInfo;
    TConfigQueueInfo MyConfigQueueInfo;
    TConfigPeerInfo MyConfigPeerInfo;
};

struct TConfigIntegratorInfo {
    bool bEnabled = false;
    int nMethod = 0;  // 0 TXT, 1 EXE, 2 URL
    QString sTarget;
    QString sSeparator1;
    QString sSeparator2;
};

struct TConfigFeaturesInfo {
    TConfigIntegratorInfo MyConfigIntegratorInfo;
};

// ---------------------------------------------------------------------------
// Main-window state
// ---------------------------------------------------------------------------

struct TPoint {
    int x = 0;
    int y = 0;
};

struct TWindowControlComponentInfo {
    bool bIsFocusedcboNumber = false;
    QString sDigits;
    // LAST_CALLS (11) strings; InitProcessStartValues empties each of them.
    std::array<QString, LAST_CALLS> vLastCalls;
    bool bDialPadBlocked = false;
};

struct TMainPageControlResizeInfo {
    bool bGeneralResized = false;
    bool bTelephonyResized = false;
};

struct TWindowPanelComponentInfo {
    TPoint pntPanelCurrentCallInitPos;
    TPoint pntPanelMouseDownSpot;
    bool bPanelCurrentCallCapturing = false;
    int nPosPanel = 0;
};

struct TWindowConfigComponentInfo {
    TPoint pntPainelPrincipalInitPos;
    TPoint pntPainelMouseDownSpot;
    bool bPainelPrincipalCapturing = false;
    int nPosForm = 0;
};

struct TWindowComponentInfo {
    int nFlashWindowActive = 0;
    bool bIsMaximized = false;
    TWindowControlComponentInfo MyPanelTelephonyInfo;
    TMainPageControlResizeInfo MyMainPageControlResizeInfo;
    TWindowPanelComponentInfo MyPanelCurrentCallComponentInfo;
    TWindowConfigComponentInfo MyWindowConfigurationComponentInfo;
};

// ---------------------------------------------------------------------------
// The five-second main timer's duties (keep-alive, registration retry,
// audio-device check, CTI reconnection)
// ---------------------------------------------------------------------------

struct TControlTimerInfo {
    bool bKeepAliveEnabled = false;
    bool bRetryRegisterEnabled = false;
    int nKeepAliveInterval = 0;           // seconds
    int nRetryRegisterInterval = 0;       // seconds
    int nInvalidAudioDeviceInterval = 0;  // seconds
};

struct TMainTimerInfo {
    // All four counters start at 0; the first three have matching seconds intervals in
    // MyControlTimer, and nReconnectCount has none there.
    int nKeepAliveCount = 0;
    int nRetryRegisterCount = 0;
    int nInvalidAudioDeviceCount = 0;
    int nReconnectCount = 0;
    TControlTimerInfo MyControlTimer;
};

// ---------------------------------------------------------------------------
// Global instances
// ---------------------------------------------------------------------------

extern TAppInfo MyAppInfo;
// Each of these is defined once in Records.cpp.
extern TComposedMessage MyComposedMessage;
extern TSIPMsgNotifyFifo MySIPMsgNotifyFifo;
extern TVoiceMailInfo MyVoiceMailInfo;
extern TAppControl MyAppControl;
extern TConfigInfo MyConfigInfo;
extern TConfigFeaturesInfo MyConfigFeaturesInfo;
extern TWindowComponentInfo MyWindowComponentInfo;
extern TMainTimerInfo MyMainTimer;
// Reset to 0 by InitProcessStartValues.
extern int nLanguageIndex;

// Re-entrance guards of the UI thread: a hang-up and the local player run the
// event loop while they work, and these keep the events that arrive meanwhile
// from acting. No worker thread takes them; no code holds both at once.
extern std::recursive_mutex crsInHangupProcess;
// Recursive, so the UI thread can lock a guard it already holds, as happens when the event loop
// runs again inside a hang-up or the player, without blocking itself.
extern std::recursive_mutex crsAudioControl;

// Start values of the process start, before any window: language 0, the
// MyAppInfo facts (start time now, running, main proxy, the two folders
// from AppPaths), CTI state NONE, nLogVerbose 0 and empty last calls.
void InitProcessStartValues();

// Appends one start-up error text; False (and nothing stored) when full.
bool AddComposedMessage(const QString &text);
