// Checks a SIP proxy's TLS certificate with OpenSSL before the stack talks to
// it: connects, verifies the chain and the host name (or the pinned SHA-256
// fingerprint of a self-signed certificate) and says why it refuses. Sofia's
// transport verifies too, but gives no reason and knows no pin.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "TSIPUserAgent.h"

struct TTlsCheckRequest {
    QString sHost;          // name or address the certificate must be for
    int nPort = 5061;
    QString sCAFile;        // PEM file of trusted authorities; empty: the system's store
    QString sPin;           // SHA-256 of the pinned certificate as NormalisedFingerprint gives it; empty: none
    int nTimeoutMs = 5000;  // connect and handshake, each
};

struct TTlsCheckResult {
    TSIPUASecureRefusal tRefusal = SIPUA_SECURE_OK;
    QString sDetail;             // OpenSSL's words, for the log
    QString sServerFingerprint;  // "AB:CD:..." of the server's certificate, when one came
    QList<QByteArray> vChainPem; // the certificates the server presented, leaf first
};

// Blocking: run it off the UI thread. Never throws.
TTlsCheckResult CheckTlsServer(const TTlsCheckRequest &request);

// The subject hash OpenSSL looks a certificate up by in a CA folder
// ("1a2b3c4d"); empty when the PEM text holds no certificate.
QString CertificateSubjectHash(const QByteArray &pem);
