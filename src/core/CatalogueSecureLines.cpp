// Catalogue entries of secure lines: the network page's transport, TLS and
// media encryption fields, their Save checks, the refused-certificate
// messages and the current-call lock.
#include "Catalogue.h"

namespace Cat
{
// Entries keep the same three-string order as the other catalogue entries: Portuguese, English,
// Spanish. The UI_ entries label controls, and the SECURE_ entries are messages.
const TCatalogueEntry UI_grpSecureLine_Caption{
    {"Transporte e criptografia", "Transport and encryption", "Transporte y cifrado"}};
const TCatalogueEntry UI_cboSIPTransport_Caption{
    {"Transporte SIP", "SIP transport", "Transporte SIP"}};
const TCatalogueEntry UI_txtTLSCAFile_Caption{
    {"Arquivo de autoridades (CA) - vazio: as do sistema",
     "Certificate authority file - empty: the system's",
     "Archivo de autoridades (CA) - vacío: las del sistema"}};
// A SHA-256 digest is 32 bytes, which is the 64 hexadecimal digits that SECURE_BAD_FINGERPRINT
// asks for. This caption and that message must stay in step.
const TCatalogueEntry UI_txtTLSFingerprint_Caption{
    {"Impressão SHA-256 do certificado fixado (autoassinado)",
     "SHA-256 fingerprint of a pinned (self-signed) certificate",
     "Huella SHA-256 del certificado fijado (autofirmado)"}};
const TCatalogueEntry UI_cboMediaEncryption_Caption{
    {"Criptografia de mídia (SRTP)", "Media encryption (SRTP)", "Cifrado de medios (SRTP)"}};
// The three items give the media encryption choices in the order Off, Optional, Mandatory.
// SECURE_BAD_MEDIA names the same three in English words, even in its Portuguese and Spanish
// strings.
const TCatalogueEntry UI_cboMediaEncryption_Item1{{"Desligada", "Off", "Desactivado"}};
const TCatalogueEntry UI_cboMediaEncryption_Item2{{"Opcional", "Optional", "Opcional"}};
const TCatalogueEntry UI_cboMediaEncryption_Item3{{"Obrigatória", "Mandatory", "Obligatorio"}};

const TCatalogueEntry SECURE_MEDIA_NEEDS_TLS{
    {"A criptografia de mídia só pode ser usada com o transporte TLS: as chaves nunca são "
     "enviadas por UDP ou TCP.",
     "Media encryption can only be used with the TLS transport: keys are never sent over UDP or "
     "TCP.",
     "El cifrado de medios solo puede usarse con el transporte TLS: las claves nunca se envían "
     "por UDP o TCP."}};
// Each string ends with a colon and a space, so the sentence stays open for text joined after it.
// The other Save messages end with a full stop instead.
const TCatalogueEntry SECURE_CA_FILE_MISSING{
    {"O arquivo de autoridades (CA) não existe ou não pode ser lido: ",
     "The certificate authority file does not exist or cannot be read: ",
     "El archivo de autoridades (CA) no existe o no se puede leer: "}};
const TCatalogueEntry SECURE_BAD_FINGERPRINT{
    {"A impressão do certificado deve ter 64 dígitos hexadecimais (SHA-256), com ou sem \":\".",
     "The certificate fingerprint must be 64 hexadecimal digits (SHA-256), with or without \":\".",
     "La huella del certificado debe tener 64 dígitos hexadecimales (SHA-256), con o sin \":\"."}};
// The transports this message names, UDP, TCP and TLS, are written the same in all three
// languages.
const TCatalogueEntry SECURE_BAD_TRANSPORT{
    {"Transporte SIP desconhecido (use UDP, TCP ou TLS).",
     "Unknown SIP transport (use UDP, TCP or TLS).",
     "Transporte SIP desconocido (use UDP, TCP o TLS)."}};
const TCatalogueEntry SECURE_BAD_MEDIA{
    {"Criptografia de mídia desconhecida (use Off, Optional ou Mandatory).",
     "Unknown media encryption (use Off, Optional or Mandatory).",
     "Cifrado de medios desconocido (use Off, Optional o Mandatory)."}};

// SECURE_REFUSED ends with a colon and a space, and SECURE_REFUSED_END begins with a full stop and
// a space. Each reason below starts in lower case without a final full stop, so the three fit
// together as one sentence. For example: The secure connection to the SIP proxy was refused: the
// TLS handshake failed. The console does not register until this is fixed.
const TCatalogueEntry SECURE_REFUSED{
    {"A conexão segura com o proxy SIP foi recusada: ",
     "The secure connection to the SIP proxy was refused: ",
     "La conexión segura con el proxy SIP fue rechazada: "}};
const TCatalogueEntry SECURE_REFUSED_END{
    {". O console não se registra enquanto isso não for corrigido.",
     ". The console does not register until this is fixed.",
     ". La consola no se registra hasta que esto se corrija."}};
// The reasons are fragments, not sentences. A new reason must keep the lower-case start and leave
// out the full stop in all three strings to fit between the two refusal entries.
const TCatalogueEntry SECURE_REASON_UNREACHABLE{
    {"o servidor não responde", "the server cannot be reached", "el servidor no responde"}};
const TCatalogueEntry SECURE_REASON_HANDSHAKE{
    {"a negociação TLS falhou", "the TLS handshake failed", "la negociación TLS falló"}};
const TCatalogueEntry SECURE_REASON_EXPIRED{
    {"o certificado do servidor expirou", "the server's certificate has expired",
     "el certificado del servidor expiró"}};
const TCatalogueEntry SECURE_REASON_NOT_YET_VALID{
    {"o certificado do servidor ainda não é válido", "the server's certificate is not valid yet",
     "el certificado del servidor aún no es válido"}};
const TCatalogueEntry SECURE_REASON_UNKNOWN_CA{
    {"o certificado do servidor não é de uma autoridade confiável (CA desconhecida)",
     "the server's certificate is not from a trusted authority (unknown CA)",
     "el certificado del servidor no es de una autoridad de confianza (CA desconocida)"}};
const TCatalogueEntry SECURE_REASON_WRONG_NAME{
    {"o certificado do servidor é de outro nome (nome errado)",
     "the server's certificate is for another name (wrong name)",
     "el certificado del servidor es de otro nombre (nombre incorrecto)"}};
const TCatalogueEntry SECURE_REASON_FINGERPRINT{
    {"o certificado do servidor não é o fixado (impressão diferente)",
     "the server's certificate is not the pinned one (wrong fingerprint)",
     "el certificado del servidor no es el fijado (huella diferente)"}};
// This reason repeats the wording of SECURE_CA_FILE_MISSING about an unreadable authority file. It
// is written as a fragment for the refusal sentence rather than as a Save message.
const TCatalogueEntry SECURE_REASON_CA_FILE{
    {"o arquivo de autoridades (CA) não pode ser lido",
     "the certificate authority file cannot be read",
     "el archivo de autoridades (CA) no se puede leer"}};
const TCatalogueEntry SECURE_REASON_OTHER{
    {"o certificado do servidor foi rejeitado", "the server's certificate was rejected",
     "el certificado del servidor fue rechazado"}};
// Unlike the reasons above, this message is a full sentence of its own, ending with a full stop in
// each language.
const TCatalogueEntry SECURE_CALL_NOT_ENCRYPTED{
    {"Chamada recusada: o outro lado não oferece mídia criptografada (SRTP), que é obrigatória.",
     "Call refused: the far end offers no encrypted media (SRTP), which is mandatory.",
     "Llamada rechazada: el otro extremo no ofrece medios cifrados (SRTP), que son obligatorios."}};
const TCatalogueEntry UI_imgCallEncrypted_Hint{
    {"Mídia da chamada criptografada (SRTP)", "Call media encrypted (SRTP)",
     "Medios de la llamada cifrados (SRTP)"}};
}  // namespace Cat

// Gives this file's entries paired with their keys, each key the constant's own name as a string,
// in declaration order. A constant left out cannot be reached by key through this table.
const std::vector<TCatalogueItem> &SecureLinesCatalogueEntries()
{
    using namespace Cat;
    // A function-local static, built on the first call and kept until the program ends. Its
    // pointers refer to the namespace-scope constants above, which last as long, so the returned
    // reference and the pointers stay valid.
    static const std::vector<TCatalogueItem> items = {
        {"UI_grpSecureLine_Caption", &UI_grpSecureLine_Caption},
        {"UI_cboSIPTransport_Caption", &UI_cboSIPTransport_Caption},
        {"UI_txtTLSCAFile_Caption", &UI_txtTLSCAFile_Caption},
        {"UI_txtTLSFingerprint_Caption", &UI_txtTLSFingerprint_Caption},
        {"UI_cboMediaEncryption_Caption", &UI_cboMediaEncryption_Caption},
        {"UI_cboMediaEncryption_Item1", &UI_cboMediaEncryption_Item1},
        {"UI_cboMediaEncryption_Item2", &UI_cboMediaEncryption_Item2},
        {"UI_cboMediaEncryption_Item3", &UI_cboMediaEncryption_Item3},
        {"SECURE_MEDIA_NEEDS_TLS", &SECURE_MEDIA_NEEDS_TLS},
        {"SECURE_CA_FILE_MISSING", &SECURE_CA_FILE_MISSING},
        {"SECURE_BAD_FINGERPRINT", &SECURE_BAD_FINGERPRINT},
        {"SECURE_BAD_TRANSPORT", &SECURE_BAD_TRANSPORT},
        {"SECURE_BAD_MEDIA", &SECURE_BAD_MEDIA},
        {"SECURE_REFUSED", &SECURE_REFUSED},
        {"SECURE_REFUSED_END", &SECURE_REFUSED_END},
        {"SECURE_REASON_UNREACHABLE", &SECURE_REASON_UNREACHABLE},
        {"SECURE_REASON_HANDSHAKE", &SECURE_REASON_HANDSHAKE},
        {"SECURE_REASON_EXPIRED", &SECURE_REASON_EXPIRED},
        {"SECURE_REASON_NOT_YET_VALID", &SECURE_REASON_NOT_YET_VALID},
        {"SECURE_REASON_UNKNOWN_CA", &SECURE_REASON_UNKNOWN_CA},
        {"SECURE_REASON_WRONG_NAME", &SECURE_REASON_WRONG_NAME},
        {"SECURE_REASON_FINGERPRINT", &SECURE_REASON_FINGERPRINT},
        {"SECURE_REASON_CA_FILE", &SECURE_REASON_CA_FILE},
        {"SECURE_REASON_OTHER", &SECURE_REASON_OTHER},
        {"SECURE_CALL_NOT_ENCRYPTED", &SECURE_CALL_NOT_ENCRYPTED},
        {"UI_imgCallEncrypted_Hint", &UI_imgCallEncrypted_Hint},
    };
    // Returns a reference to const, so callers read the table without copying it and cannot change
    // it.
    return items;
}
