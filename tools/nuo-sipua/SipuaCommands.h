// The JSON-lines protocol of nuo-sipua: one operation of the SIP user agent
// per input line, one result object per operation, one object per event.
#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class TSIPUserAgent;

// Runs one input line against the engine and returns the line to print:
//   {"op":"Connect","LineNo":0,"ToURI":"sip:1@host","InputDeviceId":-1,"OutputDeviceId":-1}
//   -> {"result":"Connect","ok":true,"code":0}
// Queries add "value"; a bad line gives {"error":"..."} and touches nothing.
// bQuit is set by {"op":"Quit"}.
QJsonObject RunSipuaLine(TSIPUserAgent &ua, const QByteArray &line, bool &bQuit);

// Routes every event of the engine to publish() as {"event":"OnX", <argument>: <value>, ...}.
void HookSipuaEvents(TSIPUserAgent &ua, const std::function<void(const QJsonObject &)> &publish);

// The operation names the protocol knows, in the order --help lists them.
QStringList SipuaOperationNames();
