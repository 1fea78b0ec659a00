// Dial requests from tel:/callto: links handed to the console.
#pragma once

#include <QString>

#include <functional>
#include <optional>

// What a dial request calls on the rest of the console.
struct TDialRequestHooks {
    std::function<void()> BringForward;             // tryPrincipalClick + SetWindowFlash(True)
    std::function<void(const QString &)> Dial;      // TValidateTelephony.Dial
};

void SetDialRequestHooks(const TDialRequestHooks &hooks);

// The number text of a "dial_string=tel:" / "dial_string=callto:" argument
// (the argument less the prefix's length); empty when it is no dial request.
QString DialRequestNumberText(const QString &argument);

// Whether the argument is a "dial_string=tel:" / "dial_string=callto:" link.
bool IsDialRequestArgument(const QString &argument);

// The number a link's number text stands for: URI parameters (";ext=3",
// ";phone-context=...") dropped, percent escapes decoded; nothing when it
// holds a control character (a link made to smuggle lines into the dial).
std::optional<QString> DialRequestNumber(const QString &numberText);

// Dials the argument's number (after the configured prefix) unless the
// ignore flag is set or tel: requests are switched off. False on failure.
bool ProcessDialRequest(const QString &argument, bool bIgnore);
