// Small helpers shared by the SipUserAgent files: the SIP log line, Sofia
// text to Qt strings, URI checks and the codec and QoS tables.
#pragma once

#include "Log.h"
#include "SipSdp.h"

#include <QByteArray>
#include <QString>

#include <sofia-sip/url.h>

namespace SipUa {

// One line in the SIP log, source "SipUserAgent".
void Log(const QString &sText, int nLevel = LOG_VERBOSE);

// A C string of Sofia as text; empty for null.
QString Str(const char *p);

// "PriorityQos" 0..5 to a DSCP value: CS1 .. CS5, then EF.
int DscpOfPriority(int nPriority);

// Codec number of SelectVoiceCodec to its SDP description (type -1 when unknown).
TSdpPayload CodecPayload(int nCodec);

// A From display name without its quotes and escapes.
QString DisplayOf(const char *pDisplay);

// A parsed URL as text; empty for null.
QString UrlText(const url_t *pUrl);

// Percent-encodes a header value for a URI header part ("?Replaces=...").
QByteArray EscapeUriHeader(const QByteArray &value);

// "sip:..." with a host, as Sofia reads it.
bool IsValidSipUri(const QString &sUri);

// One key: 0-9, *, #, A-D.
bool IsDtmfDigit(const QString &s);

}  // namespace SipUa
