// The message catalogue: every operator-facing text in its three variants,
// index 0 Brazilian Portuguese, 1 English, 2 Spanish. Variants are stored
// exactly as the console shows them, placeholders ("....") and empty ones
// included; nLanguageIndex picks the variant when a text is used.
//
// Naming of the entries (all in namespace Cat), grouped below by area:
//   PRODUCT_NAME, VERSION        the fixed entries.
//   MSG_<code>                   a numbered operator message, e.g. MSG_1002.
//   MSG_<code>_END               the second half of a message the caller
//                                assembles around a value (0001, 0006, 2001).
//   MSG_<code>_<CASE>            the same numbered message worded for one of
//                                its cases, e.g. MSG_0028_SETTINGS.
//   <MEANING>                    unnumbered prompts, headers and log texts,
//                                e.g. CLOSE_QUESTION, CTI_CONNECTED, and the
//                                status-bar version label STATUS_VERSION.
//   UI_<control>_<Property>      a window text set once at start-up, named
//                                after the control it belongs to and what it
//                                fills (Caption, Hint, Placeholder, Item<n>),
//                                e.g. UI_imgTelephonyHold_Hint. Where several
//                                controls share a text, the entry is named
//                                after the first and its comment lists the rest.
//   UI_<MEANING>                 window texts that change at run time or are
//                                not tied to one control: telephone states
//                                (UI_STATE_*), CTI status (UI_CTI_*), tray
//                                balloons (UI_BALLOON_*), default names
//                                (UI_DEFAULT_*).
// Every entry is also listed in CatalogueEntries(), so tests can walk them.
#pragma once

#include <QString>
#include <vector>

struct TCatalogueEntry {
    const char *sText[3];  // UTF-8
};

// The variant of the current language (nLanguageIndex; 0 when out of range).
QString CatalogueText(const TCatalogueEntry &entry);
// The variant of a given language index (0 when out of range).
QString CatalogueText(const TCatalogueEntry &entry, int language);

// One catalogue entry with the name it has in code.
struct TCatalogueItem {
    const char *sName;
    const TCatalogueEntry *pEntry;
};
// Every entry of the catalogue, in declaration order.
const std::vector<TCatalogueItem> &CatalogueEntries();

namespace Cat
{
// Fixed entries.
extern const TCatalogueEntry PRODUCT_NAME;  // message box and window caption
extern const TCatalogueEntry VERSION;       // server version expected from the CTI manager

// Operator messages: start-up (00xx).
extern const TCatalogueEntry MSG_0001;
extern const TCatalogueEntry MSG_0001_END;
extern const TCatalogueEntry MSG_0002;
extern const TCatalogueEntry MSG_0003;
extern const TCatalogueEntry MSG_0004;
extern const TCatalogueEntry MSG_0005;
extern const TCatalogueEntry MSG_0006;
extern const TCatalogueEntry MSG_0006_END;
extern const TCatalogueEntry MSG_0007;
extern const TCatalogueEntry MSG_0008;
extern const TCatalogueEntry MSG_0010;
extern const TCatalogueEntry MSG_0011;
extern const TCatalogueEntry MSG_0013;
extern const TCatalogueEntry MSG_0018;
extern const TCatalogueEntry MSG_0019;
extern const TCatalogueEntry MSG_0020;
extern const TCatalogueEntry MSG_0021;
extern const TCatalogueEntry MSG_0022;
extern const TCatalogueEntry MSG_0023;
extern const TCatalogueEntry MSG_0024;
extern const TCatalogueEntry MSG_0025;
extern const TCatalogueEntry MSG_0026;
extern const TCatalogueEntry MSG_0027;
// A failed save: MSG_0028 at close (volumes and last calls),
// MSG_0028_SETTINGS after the configuration dialog; the reason follows.
extern const TCatalogueEntry MSG_0028;
extern const TCatalogueEntry MSG_0028_SETTINGS;
// An installed console whose administrator has not set up the CTI manager:
// MSG_0029 + what is missing + MSG_0029_END + the administrator's commands.
extern const TCatalogueEntry MSG_0029;
extern const TCatalogueEntry MSG_0029_END;

// Operator messages: telephony actions (10xx).
extern const TCatalogueEntry MSG_1001;
extern const TCatalogueEntry MSG_1002;
extern const TCatalogueEntry MSG_1003;
extern const TCatalogueEntry MSG_1004;
extern const TCatalogueEntry MSG_1005;
extern const TCatalogueEntry MSG_1006;
extern const TCatalogueEntry MSG_1007;
extern const TCatalogueEntry MSG_1008;
extern const TCatalogueEntry MSG_1009;
// A number longer than MAX_DIAL_NUMBER_LENGTH, refused wherever it enters.
extern const TCatalogueEntry MSG_1010;

// Operator messages: configuration dialog (20xx).
extern const TCatalogueEntry MSG_2001;
extern const TCatalogueEntry MSG_2001_END;
extern const TCatalogueEntry MSG_2003;
extern const TCatalogueEntry MSG_2006;
extern const TCatalogueEntry MSG_2007;
extern const TCatalogueEntry MSG_2008;

// Operator messages: integrator and audio devices (30xx).
extern const TCatalogueEntry MSG_3001;
extern const TCatalogueEntry MSG_3002;
extern const TCatalogueEntry MSG_3003;

// Operator messages: SIP engine errors (40xx).
extern const TCatalogueEntry MSG_4001;
extern const TCatalogueEntry MSG_4002;
extern const TCatalogueEntry MSG_4004;
extern const TCatalogueEntry MSG_4005;
extern const TCatalogueEntry MSG_4006;
extern const TCatalogueEntry MSG_4007;
extern const TCatalogueEntry MSG_4008;
extern const TCatalogueEntry MSG_4009;
extern const TCatalogueEntry MSG_4010;
extern const TCatalogueEntry MSG_4011;
extern const TCatalogueEntry MSG_4012;
extern const TCatalogueEntry MSG_4013;
extern const TCatalogueEntry MSG_4014;
extern const TCatalogueEntry MSG_4015;
// 4015 when no codec position names a codec: the cause and the fix.
extern const TCatalogueEntry MSG_4015_NO_CODEC;
extern const TCatalogueEntry MSG_4016;
extern const TCatalogueEntry MSG_4017;
extern const TCatalogueEntry MSG_4018;
extern const TCatalogueEntry MSG_4019;
extern const TCatalogueEntry MSG_4020;
extern const TCatalogueEntry MSG_4021;
extern const TCatalogueEntry MSG_4022;
extern const TCatalogueEntry MSG_4024;
extern const TCatalogueEntry MSG_4025;
extern const TCatalogueEntry MSG_4026;
extern const TCatalogueEntry MSG_4027;
extern const TCatalogueEntry MSG_4028;
extern const TCatalogueEntry MSG_4029;
extern const TCatalogueEntry MSG_4030;
extern const TCatalogueEntry MSG_4032;
extern const TCatalogueEntry MSG_4033;
extern const TCatalogueEntry MSG_4034;
extern const TCatalogueEntry MSG_4035;
extern const TCatalogueEntry MSG_4036;

// Operator messages: transfer and parking (60xx).
extern const TCatalogueEntry MSG_6001;
extern const TCatalogueEntry MSG_6002;
extern const TCatalogueEntry MSG_6003;
extern const TCatalogueEntry MSG_6004;
extern const TCatalogueEntry MSG_6005;

// Operator messages: CTI socket (70xx).
extern const TCatalogueEntry MSG_7001;

// Unnumbered prompts, headers and CTI connection texts.
extern const TCatalogueEntry ERRORS_FOUND_HEADER;
extern const TCatalogueEntry CLOSE_QUESTION;
extern const TCatalogueEntry AUTO_RECONNECT_TIMEOUT;
extern const TCatalogueEntry CTI_CONNECTED;
extern const TCatalogueEntry CTI_CONNECTING;
extern const TCatalogueEntry CTI_DISCONNECTED;
extern const TCatalogueEntry CTI_START_CONNECT;
extern const TCatalogueEntry CTI_START_DISCONNECT;
extern const TCatalogueEntry CTI_CLOSED_BY_SERVER;
extern const TCatalogueEntry WHERE_AM_I;
extern const TCatalogueEntry FINISHING_LOGOFF;

// Status bar: panel 3 starts with this text.
extern const TCatalogueEntry STATUS_VERSION;

// Main window: operator panel (caption/hint texts set at start-up).
// Also the name before ": " in the telephone status panel.
extern const TCatalogueEntry UI_lblTelephonist_Caption;
extern const TCatalogueEntry UI_lblTelephonyConfig_Caption;
extern const TCatalogueEntry UI_imgUserName_Hint;          // also lblUserName's hint
extern const TCatalogueEntry UI_imgUserLoginTime_Hint;     // also lblUserLoginTime's hint
extern const TCatalogueEntry UI_imgUserDurLastLogin_Hint;  // also lblUserDurLastLogin's hint
// Also lblPauseDuration's hint; hidden control.
extern const TCatalogueEntry UI_imgPauseDuration_Hint;
// Also lblPauseMaxDuration's hint; hidden control.
extern const TCatalogueEntry UI_imgPauseMaxDuration_Hint;
extern const TCatalogueEntry UI_cboPause_Hint;               // hidden control
extern const TCatalogueEntry UI_lblPauseManagement_Caption;  // hidden control

// Main window: number box and the hidden transfer, conference and route panels.
// Also the captions of lblTelephonyBlindTransferDial, lblTelephonyAttendedTransferDial,
// lblTelephonySwappedTransferDial.
extern const TCatalogueEntry UI_cboTelephonyNumber_Placeholder;
// Also lblTelephonyAttendedTransferExten, lblTelephonySwappedTransferExten.
extern const TCatalogueEntry UI_lblTelephonyBlindTransferExten_Caption;
// Also cmdTelephonyAttendedTransferJoin, cmdTelephonySwappedTransferJoin.
extern const TCatalogueEntry UI_cmdTelephonyBlindTransfer_Caption;
// Also cmdTelephonySwappedTransferDial.
extern const TCatalogueEntry UI_cmdTelephonyAttendedTransferDial_Caption;
// Also cmdTelephonySwappedTransferCancel.
extern const TCatalogueEntry UI_cmdTelephonyAttendedTransferCancel_Caption;
extern const TCatalogueEntry UI_optTelephonySwappedTransfer_Caption;
extern const TCatalogueEntry UI_optTelephonySwappedTransfer_Item1;  // the three items in order
extern const TCatalogueEntry UI_optTelephonySwappedTransfer_Item2;
extern const TCatalogueEntry UI_optTelephonySwappedTransfer_Item3;
extern const TCatalogueEntry UI_lblTelephonyConference_Caption;
extern const TCatalogueEntry UI_cmdTelephonyConference_Caption;
extern const TCatalogueEntry UI_lblTelephonyRoute_Caption;

// Main window: action-bar hints.
extern const TCatalogueEntry UI_imgTelephonyAutoAnswer_Hint;
extern const TCatalogueEntry UI_imgTelephonyDND_Hint;
extern const TCatalogueEntry UI_imgTelephonyHold_Hint;
extern const TCatalogueEntry UI_imgTelephonyRecord_Hint;
extern const TCatalogueEntry UI_imgTelephonyBlindTransfer_Hint;     // hidden control
extern const TCatalogueEntry UI_imgTelephonyAttendedTransfer_Hint;  // hidden control
extern const TCatalogueEntry UI_imgTelephonySwappedTransfer_Hint;   // hidden control
extern const TCatalogueEntry UI_imgTelephonyConference_Hint;        // hidden control
extern const TCatalogueEntry UI_imgTelephonyVoiceMail_Hint;  // also the hint once no message waits
// While messages wait (blink timer).
extern const TCatalogueEntry UI_imgTelephonyVoiceMail_HintWaiting;
extern const TCatalogueEntry UI_imgTelephonyAudioControl_Hint;
extern const TCatalogueEntry UI_imgTelephonyRoute_Hint;  // hidden control
extern const TCatalogueEntry UI_imgTelephonyDialPad_Hint;
extern const TCatalogueEntry UI_imgTelephonyDialHangup_Hint;
extern const TCatalogueEntry UI_imgTelephonyMicMute_Hint;
extern const TCatalogueEntry UI_imgTelephonyCallRingingReject_Hint;

// Main window: column titles, tabs and card texts.
extern const TCatalogueEntry UI_lblTelephonyParkinglotTitle_Caption;
extern const TCatalogueEntry UI_pnlTelephonyLeftInfoTabQueue_Caption;
extern const TCatalogueEntry UI_pnlTelephonyLeftInfoTabConference_Caption;
extern const TCatalogueEntry UI_lblNoCallers_Caption;         // every queue card
extern const TCatalogueEntry UI_pnlTelephonyUserTab_Caption;  // followed by the page number
extern const TCatalogueEntry UI_lblTelephonyUserFeatured_Caption;
extern const TCatalogueEntry UI_lblTelephonyUserGeneral_Caption;  // every extension page

// Telephone state: the call display (lblTelephonyCurrentCallNumber caption and hint),
// the telephone status panel and the consultation balloons share these texts.
// Where a comment says our own translation the variant was not fixed with the
// product texts; it is filled so the operator always sees the phone's state.
extern const TCatalogueEntry UI_STATE_UNREGISTERED;    // Spanish: our own translation
extern const TCatalogueEntry UI_STATE_WAITING_HANGUP;  // Spanish: our own translation
// Also lblTelephonyCurrentCallNumber's start caption and hint.
extern const TCatalogueEntry UI_STATE_AVAILABLE;
extern const TCatalogueEntry UI_STATE_REGISTERING;  // Spanish: our own translation
extern const TCatalogueEntry UI_STATE_IN_USE;       // Spanish: our own translation
// Spanish: our own translation; also the balloon while the consultation dials.
extern const TCatalogueEntry UI_STATE_DIALING;
// Spanish: our own translation; also the consultation balloon.
extern const TCatalogueEntry UI_STATE_DEST_BUSY;
// Spanish: our own translation; also the consultation balloon.
extern const TCatalogueEntry UI_STATE_DEST_NO_ANSWER;
// Spanish: our own translation; also the consultation balloon, followed by " (" + code + ")".
extern const TCatalogueEntry UI_STATE_DIAL_FAILED;
extern const TCatalogueEntry UI_STATE_RINGING;  // Spanish: our own translation
// English and Spanish are our own translation.
extern const TCatalogueEntry UI_BALLOON_DEST_ANSWERED;
// Settings saved during a call that restart the SIP stack: applied once the
// phone is idle. Our own text in all three languages.
extern const TCatalogueEntry UI_BALLOON_SETTINGS_AFTER_CALL;

// Tray balloons of the parking and extension cards.
extern const TCatalogueEntry UI_BALLOON_PICKUP_PARKED;
extern const TCatalogueEntry UI_BALLOON_PICKUP_USER;  // followed by the extension
// English and Spanish of these two are our own translation.
extern const TCatalogueEntry UI_BALLOON_DIALING_USER;  // followed by the extension
extern const TCatalogueEntry UI_BALLOON_PARKING_CALL;
// The number box while the operator types a transfer target (Ctrl+T).
extern const TCatalogueEntry UI_HINT_TRANSFER_TO;
// The find field of the extension column (Ctrl+F).
extern const TCatalogueEntry UI_txtTelephonyPeerFind_Placeholder;
extern const TCatalogueEntry UI_lblTelephonyPeerFindNone_Caption;
// Accessible names and states read by screen readers.
extern const TCatalogueEntry UI_A11Y_ON;
extern const TCatalogueEntry UI_A11Y_OFF;
extern const TCatalogueEntry UI_A11Y_NUMBER_BOX;
extern const TCatalogueEntry UI_A11Y_CURRENT_CALL;
extern const TCatalogueEntry UI_A11Y_RINGING_FROM;
extern const TCatalogueEntry UI_A11Y_CALL_ENDED;
extern const TCatalogueEntry UI_A11Y_TRANSFER_FAILED;
extern const TCatalogueEntry UI_A11Y_CALL_DURATION;
extern const TCatalogueEntry UI_A11Y_ACTION_BAR;
extern const TCatalogueEntry UI_A11Y_EXTENSION;
extern const TCatalogueEntry UI_A11Y_PARKING_SPACE;
extern const TCatalogueEntry UI_A11Y_FREE;
extern const TCatalogueEntry UI_A11Y_PEER_AVAILABLE;
extern const TCatalogueEntry UI_A11Y_PEER_BUSY;
extern const TCatalogueEntry UI_A11Y_PEER_RINGING;
extern const TCatalogueEntry UI_A11Y_PEER_OFFLINE;
extern const TCatalogueEntry UI_A11Y_PEER_PAUSED;
// The current-call panel: how to hand the call on by mouse and keyboard.
extern const TCatalogueEntry UI_HINT_CURRENT_CALL;
// The number box: the park and transfer keys during a call.
extern const TCatalogueEntry UI_HINT_TRANSFER_KEYS;

// CTI status panel: UI_CTI_PREFIX + the state text; while running also
// " (" + UI_CTI_TOTAL_PROCESSED + read + "/" + processed + ")".
extern const TCatalogueEntry UI_CTI_PREFIX;
extern const TCatalogueEntry UI_CTI_STATE_NONE;
extern const TCatalogueEntry UI_CTI_STATE_STARTING;
extern const TCatalogueEntry UI_CTI_STATE_STEP1;
extern const TCatalogueEntry UI_CTI_STATE_STEP2;
extern const TCatalogueEntry UI_CTI_STATE_STEP3;
extern const TCatalogueEntry UI_CTI_STATE_STEP4;
extern const TCatalogueEntry UI_CTI_STATE_STEP5;
extern const TCatalogueEntry UI_CTI_STATE_RUNNING;
extern const TCatalogueEntry UI_CTI_STATE_CLOSING;
extern const TCatalogueEntry UI_CTI_TOTAL_PROCESSED;

// Default names of settings left empty.
// Parking-lot name; English and Spanish are our own translation.
extern const TCatalogueEntry UI_DEFAULT_NAME;
// Audio device names; Spanish is our own translation.
extern const TCatalogueEntry UI_DEFAULT_DEVICE;
// After a stored device name the system does not have now.
extern const TCatalogueEntry UI_DEVICE_NOT_FOUND;
// After message 2001's field caption, before the characters named.
extern const TCatalogueEntry UI_TEXT_OUTSIDE_WINDOWS_1252;
// Followed by a blank and the number; English and Spanish are our own translation.
extern const TCatalogueEntry UI_DEFAULT_PARKING_SPACE;
// Followed by a blank and the number; English and Spanish are our own translation.
extern const TCatalogueEntry UI_DEFAULT_QUEUE;

// What message 0029 names as missing (joined by ", "), and the one line the
// PBX columns show meanwhile.
extern const TCatalogueEntry UI_CTI_MISSING_SERVER;
extern const TCatalogueEntry UI_CTI_MISSING_QUEUES;
extern const TCatalogueEntry UI_CTI_MISSING_PEERS;
extern const TCatalogueEntry UI_CTI_NOT_CONFIGURED;

// Configuration dialog: title, tool bar, controls and the Save and Cancel
// buttons of every page (defined in CatalogueConfiguration.cpp).
// Also lblConfigurations; English and Spanish are our own translation.
extern const TCatalogueEntry UI_frmConfiguration_Caption;
extern const TCatalogueEntry UI_lblCmdAccount_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_lblCmdCodecs_Caption;
extern const TCatalogueEntry UI_lblCmdDevices_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_lblCmdAdvanced_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_lblCmdNetwork_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_lblCmdGeneral_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_grpSIPAccount_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_txtUserName_Caption;
extern const TCatalogueEntry UI_txtDisplayName_Caption;
extern const TCatalogueEntry UI_txtAuthLogin_Caption;
extern const TCatalogueEntry UI_txtAuthPassword_Caption;
extern const TCatalogueEntry UI_txtDomain_Caption;
extern const TCatalogueEntry UI_grpSIPProxy1_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_txtSIPProxy1_Caption;  // Also txtSIPProxy2
// Also txtSIPProxyAlias2; Spanish: our own translation.
extern const TCatalogueEntry UI_txtSIPProxyAlias1_Caption;
extern const TCatalogueEntry UI_grpSIPProxy2_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_chkSIPProxy2_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_grpSIPProxy_Caption;
extern const TCatalogueEntry UI_chkRegisterSIPProxy_Caption;
// Appended to the caption of the proxy group in use; Spanish: our own translation.
extern const TCatalogueEntry UI_PROXY_IN_USE;
extern const TCatalogueEntry UI_grpAudioCodec_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_lstCodecAvailable_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_lstCodecSelected_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_cmdCodecAdd_Caption;
extern const TCatalogueEntry UI_cmdCodecDel_Caption;
extern const TCatalogueEntry UI_grpAudioIn_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_grpAudioOut_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_grpAudioRing_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_grpAdvancedAccount_Caption;  // Spanish: our own translation
// Also the field name of message 2001; Spanish: our own translation.
extern const TCatalogueEntry UI_txtRegistrationExpiry_Caption;
// Also txtEnableKeepAlive in message 2001; Spanish: our own translation.
extern const TCatalogueEntry UI_cboEnableKeepAlive_Caption;
extern const TCatalogueEntry UI_cboEnableKeepAlive_Item1;  // Spanish: our own translation
extern const TCatalogueEntry UI_cboEnableKeepAlive_Item2;  // Spanish: our own translation
extern const TCatalogueEntry UI_chkAvoidInvalidRequest_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_grpAdvancedVoice_Caption;  // Spanish: our own translation
// Spanish: our own translation.
extern const TCatalogueEntry UI_chkEnableEchoNoiseCancellation_Caption;
extern const TCatalogueEntry UI_chkEnableAGC_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_chkEnableMicBoost_Caption;
extern const TCatalogueEntry UI_rdgDTMF_Caption;
extern const TCatalogueEntry UI_grpSIPPort_Caption;  // Spanish: our own translation
// Also txtRTPPort and the field name of message 2001; Spanish: our own translation.
extern const TCatalogueEntry UI_txtSIPPort_Caption;
extern const TCatalogueEntry UI_grpRTPPort_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_grpQOS_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_cboCallQOS_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_cboMediaQOS_Caption;  // Spanish: our own translation
// English and Spanish are our own translation.
extern const TCatalogueEntry UI_grpTelURLRequest_Caption;
// English and Spanish are our own translation.
extern const TCatalogueEntry UI_chkCatchTelURLRequest_Caption;
extern const TCatalogueEntry UI_txtPrefixTelURLRequest_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_grpIntegrator_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_chkIntegratorEnabled_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_cboIntegratorMethod_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_txtIntegratorTarget_Caption;  // Spanish: our own translation
extern const TCatalogueEntry UI_txtIntegratorSeparator1_Caption;
extern const TCatalogueEntry UI_txtIntegratorSeparator2_Caption;
extern const TCatalogueEntry UI_cmdAccountSave_Caption;  // Every page's Save button
extern const TCatalogueEntry UI_cmdAccountCancel_Caption;  // Every page's Cancel button
// Every page's Save button; English and Spanish are our own translation.
extern const TCatalogueEntry UI_cmdAccountSave_Hint;
// Every page's Cancel button; English and Spanish are our own translation.
extern const TCatalogueEntry UI_cmdAccountCancel_Hint;

// Secure lines: transport, TLS and media encryption (CatalogueSecureLines.cpp).
extern const TCatalogueEntry UI_grpSecureLine_Caption;
extern const TCatalogueEntry UI_cboSIPTransport_Caption;
extern const TCatalogueEntry UI_txtTLSCAFile_Caption;
extern const TCatalogueEntry UI_txtTLSFingerprint_Caption;
extern const TCatalogueEntry UI_cboMediaEncryption_Caption;
extern const TCatalogueEntry UI_cboMediaEncryption_Item1;
extern const TCatalogueEntry UI_cboMediaEncryption_Item2;
extern const TCatalogueEntry UI_cboMediaEncryption_Item3;
extern const TCatalogueEntry SECURE_MEDIA_NEEDS_TLS;
extern const TCatalogueEntry SECURE_CA_FILE_MISSING;
extern const TCatalogueEntry SECURE_BAD_FINGERPRINT;
extern const TCatalogueEntry SECURE_BAD_TRANSPORT;
extern const TCatalogueEntry SECURE_BAD_MEDIA;
extern const TCatalogueEntry SECURE_REFUSED;
extern const TCatalogueEntry SECURE_REFUSED_END;
extern const TCatalogueEntry SECURE_REASON_UNREACHABLE;
extern const TCatalogueEntry SECURE_REASON_HANDSHAKE;
extern const TCatalogueEntry SECURE_REASON_EXPIRED;
extern const TCatalogueEntry SECURE_REASON_NOT_YET_VALID;
extern const TCatalogueEntry SECURE_REASON_UNKNOWN_CA;
extern const TCatalogueEntry SECURE_REASON_WRONG_NAME;
extern const TCatalogueEntry SECURE_REASON_FINGERPRINT;
extern const TCatalogueEntry SECURE_REASON_CA_FILE;
extern const TCatalogueEntry SECURE_REASON_OTHER;
extern const TCatalogueEntry SECURE_CALL_NOT_ENCRYPTED;
extern const TCatalogueEntry UI_imgCallEncrypted_Hint;
}  // namespace Cat
