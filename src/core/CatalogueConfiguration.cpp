// Catalogue entries of the configuration dialog: its title, tool bar,
// control captions and the Save and Cancel buttons of every page.
#include "Catalogue.h"

namespace Cat
{
// Every entry here holds three strings in one fixed order: Portuguese, English and Spanish, as the
// texts themselves show. A new entry must give all three in that order so that it lines up with
// its neighbours.
const TCatalogueEntry UI_frmConfiguration_Caption{{"Configurações", "Settings", "Configuraciones"}};
const TCatalogueEntry UI_lblCmdAccount_Caption{{"Conta SIP", "SIP Account", "Cuenta SIP"}};
// A word that is the same in every language, such as Codecs, still takes all three strings, each
// written out in full.
const TCatalogueEntry UI_lblCmdCodecs_Caption{{"Codecs", "Codecs", "Codecs"}};
const TCatalogueEntry UI_lblCmdDevices_Caption{{"Dispositivos", "Devices", "Dispositivos"}};
const TCatalogueEntry UI_lblCmdAdvanced_Caption{{"Avançado", "Advanced", "Avanzado"}};
const TCatalogueEntry UI_lblCmdNetwork_Caption{{"Rede", "Network", "Red"}};
const TCatalogueEntry UI_lblCmdGeneral_Caption{{"Geral", "General", "General"}};
const TCatalogueEntry UI_grpSIPAccount_Caption{
    {"Configurações da Conta SIP", "SIP ACCOUNT", "Configuración de la Cuenta SIP"}};
// The five account field captions keep the English terms in all three languages, so each of their
// strings is the same. Translating one means changing only the Portuguese or the Spanish string.
const TCatalogueEntry UI_txtUserName_Caption{{"User Name", "User Name", "User Name"}};
const TCatalogueEntry UI_txtDisplayName_Caption{{"Display Name", "Display Name", "Display Name"}};
const TCatalogueEntry UI_txtAuthLogin_Caption{{"Auth Login", "Auth Login", "Auth Login"}};
const TCatalogueEntry UI_txtAuthPassword_Caption{
    {"Auth Password", "Auth Password", "Auth Password"}};
const TCatalogueEntry UI_txtDomain_Caption{{"Domain", "Domain", "Domain"}};
const TCatalogueEntry UI_grpSIPProxy1_Caption{
    {"Endereço Proxy Principal", "Main Proxy Address", "Dirección del Proxy Principal"}};
const TCatalogueEntry UI_txtSIPProxy1_Caption{{"SIP Proxy", "SIP Proxy", "SIP Proxy"}};
const TCatalogueEntry UI_txtSIPProxyAlias1_Caption{{"Apelido", "Alias", "Alias"}};
const TCatalogueEntry UI_grpSIPProxy2_Caption{
    {"Endereço Proxy Alternativo", "Alternative Proxy Address", "Dirección del Proxy Alternativo"}};
// The check box caption puts Enable in front of the alternative proxy's name. Its Portuguese and
// Spanish strings are identical.
const TCatalogueEntry UI_chkSIPProxy2_Caption{{"Habilitar SIP Proxy Alternativo",
                                               "Enable Alternative SIP Proxy",
                                               "Habilitar SIP Proxy Alternativo"}};
const TCatalogueEntry UI_grpSIPProxy_Caption{{"SIP Proxy", "SIP Proxy", "SIP Proxy"}};
const TCatalogueEntry UI_chkRegisterSIPProxy_Caption{
    {"Register SIP Proxy", "Register SIP Proxy", "Register SIP Proxy"}};
// Unlike the captions around it, this key has no control name and no _Caption suffix. Each of its
// strings starts with a space and a parenthesis, so the text reads as a suffix to another string
// rather than standing alone.
const TCatalogueEntry UI_PROXY_IN_USE{{" (Em uso)", " (In use)", " (En uso)"}};
const TCatalogueEntry UI_grpAudioCodec_Caption{{"Codecs de Voz", "Voice Codecs", "Codecs de Voz"}};
const TCatalogueEntry UI_lstCodecAvailable_Caption{
    {"Codecs Disponíveis", "Available Codecs", "Codecs Disponibles"}};
const TCatalogueEntry UI_lstCodecSelected_Caption{
    {"Codecs Selecionados", "Selected Codecs", "Codecs Seleccionados"}};
// The add and remove buttons between the codec lists show arrows, the same in every language, so
// these two entries never need translating.
const TCatalogueEntry UI_cmdCodecAdd_Caption{{">>", ">>", ">>"}};
const TCatalogueEntry UI_cmdCodecDel_Caption{{"<<", "<<", "<<"}};
const TCatalogueEntry UI_grpAudioIn_Caption{
    {"Dispositivo de Entrada", "Input Device", "Dispositivo de Entrada"}};
const TCatalogueEntry UI_grpAudioOut_Caption{
    {"Dispositivo de Saída", "Output Device", "Dispositivo de Salida"}};
const TCatalogueEntry UI_grpAudioRing_Caption{
    {"Dispositivo de Toque (Ring)", "Ringing Device", "Dispositivo de Timbre (Ring)"}};
const TCatalogueEntry UI_grpAdvancedAccount_Caption{
    {"Opções Avançadas da Conta", "Advanced Account Options", "Opciones Avanzadas de la Cuenta"}};
// The caption names seconds as the unit in each language, Seg or Sec, as does the keep-alive
// caption below.
const TCatalogueEntry UI_txtRegistrationExpiry_Caption{
    {"Enviar Reregister (Seg)", "Reregister Every (Sec)", "Enviar Reregister (Seg)"}};
const TCatalogueEntry UI_cboEnableKeepAlive_Caption{
    {"Habilita Keep Alive (Seg)", "Enable Keep Alive (Sec)", "Habilita Keep Alive (Seg)"}};
// The two combo box items are separate entries: Item1 carries the enabled wording and Item2 the
// disabled wording in every language.
const TCatalogueEntry UI_cboEnableKeepAlive_Item1{{"Habilitado", "Enable", "Habilitado"}};
const TCatalogueEntry UI_cboEnableKeepAlive_Item2{{"Desabilitado", "Disable", "Deshabilitado"}};
const TCatalogueEntry UI_chkAvoidInvalidRequest_Caption{{"Bloquear requisições não autenticadas",
                                                         "Block unauthenticated requests",
                                                         "Bloquear solicitudes no autenticadas"}};
const TCatalogueEntry UI_grpAdvancedVoice_Caption{
    {"Opções Avançadas de Audio", "Advanced Voice Options", "Opciones Avanzadas de Audio"}};
const TCatalogueEntry UI_chkEnableEchoNoiseCancellation_Caption{
    {"Cancelador de Echo/Ruído", "Echo/Noise Cancellation", "Cancelador de Eco/Ruido"}};
const TCatalogueEntry UI_chkEnableAGC_Caption{{"Controle Automático de Ganho (AGC)",
                                               "Auto Gain Control (AGC)",
                                               "Control Automático de Ganancia (AGC)"}};
// Mic Boost, like DTMF just after it, keeps the same text in all three languages.
const TCatalogueEntry UI_chkEnableMicBoost_Caption{{"Mic Boost", "Mic Boost", "Mic Boost"}};
const TCatalogueEntry UI_rdgDTMF_Caption{{"DTMF", "DTMF", "DTMF"}};
const TCatalogueEntry UI_grpSIPPort_Caption{
    {"Configurações SIP", "SIP Options", "Configuración SIP"}};
const TCatalogueEntry UI_txtSIPPort_Caption{{"Porta", "Port", "Puerto"}};
const TCatalogueEntry UI_grpRTPPort_Caption{
    {"Configurações RTP", "RTP Options", "Configuración RTP"}};
// QoS keeps its abbreviation in all three languages; only the words around it change.
const TCatalogueEntry UI_grpQOS_Caption{{"Configurações QoS", "QoS Options", "Configuración QoS"}};
const TCatalogueEntry UI_cboCallQOS_Caption{
    {"QoS de Sinalização", "Signaling QoS", "QoS de Señalización"}};
const TCatalogueEntry UI_cboMediaQOS_Caption{{"QoS de Mídia", "Media QoS", "QoS de Medios"}};
// The backslash-quote pairs put literal double quotes around tel and callto in the text. The next
// entry does the same, and the quotes must stay escaped or the literal ends early and the file
// fails to compile.
const TCatalogueEntry UI_grpTelURLRequest_Caption{{"Protocolo URL \"tel\" ou \"callto\"",
                                                   "URL Protocol \"tel\" or \"callto\"",
                                                   "Protocolo URL \"tel\" o \"callto\""}};
const TCatalogueEntry UI_chkCatchTelURLRequest_Caption{{"Capturar Protocolo \"tel\" ou \"callto\"",
                                                        "Capture Protocol \"tel\" or \"callto\"",
                                                        "Capturar Protocolo \"tel\" o \"callto\""}};
const TCatalogueEntry UI_txtPrefixTelURLRequest_Caption{
    {"Prefixo para Discagem", "Dial Prefix", "Prefijo de Marcación"}};
// Integrador is shared by the Portuguese and Spanish strings; only the English one differs.
const TCatalogueEntry UI_grpIntegrator_Caption{{"Integrador", "Integrator", "Integrador"}};
const TCatalogueEntry UI_chkIntegratorEnabled_Caption{
    {"Habilitar Integrador", "Enable Integrator", "Habilitar Integrador"}};
const TCatalogueEntry UI_cboIntegratorMethod_Caption{{"Método", "Method", "Método"}};
const TCatalogueEntry UI_txtIntegratorTarget_Caption{{"Destino", "Target", "Destino"}};
// Both separator captions read Separador1 or Separador2 in all three languages, so the English and
// Spanish strings carry the Portuguese word.
const TCatalogueEntry UI_txtIntegratorSeparator1_Caption{
    {"Separador1", "Separador1", "Separador1"}};
const TCatalogueEntry UI_txtIntegratorSeparator2_Caption{
    {"Separador2", "Separador2", "Separador2"}};
// The Save and Cancel captions carry text only in the Portuguese string. The English and Spanish
// strings are empty, while the two hint entries that follow carry words in all three.
const TCatalogueEntry UI_cmdAccountSave_Caption{{"Salvar", "", ""}};
const TCatalogueEntry UI_cmdAccountCancel_Caption{{"Cancelar", "", ""}};
const TCatalogueEntry UI_cmdAccountSave_Hint{{"Salvar", "Save", "Guardar"}};
const TCatalogueEntry UI_cmdAccountCancel_Hint{{"Cancelar", "Cancel", "Cancelar"}};
}  // namespace Cat

// Gives the whole table of this file's entries, each paired with its key, to whoever walks the
// catalogue. A constant declared in Cat above but left out of this list cannot be reached by key
// through this table.
const std::vector<TCatalogueItem> &ConfigurationDialogCatalogueEntries()
{
    using namespace Cat;
    // The vector is a function-local static, built on the first call and kept until the program
    // ends. Its pointers refer to the namespace-scope constants above, which also live until the
    // end, so they stay valid. Each key is the constant's own name written as a string, in
    // declaration order. Nothing checks that a key matches its constant, so a renamed constant
    // needs its key changed by hand, and the vector itself does not reject a repeated key.
    static const std::vector<TCatalogueItem> items{
        {"UI_frmConfiguration_Caption", &UI_frmConfiguration_Caption},
        {"UI_lblCmdAccount_Caption", &UI_lblCmdAccount_Caption},
        {"UI_lblCmdCodecs_Caption", &UI_lblCmdCodecs_Caption},
        {"UI_lblCmdDevices_Caption", &UI_lblCmdDevices_Caption},
        {"UI_lblCmdAdvanced_Caption", &UI_lblCmdAdvanced_Caption},
        {"UI_lblCmdNetwork_Caption", &UI_lblCmdNetwork_Caption},
        {"UI_lblCmdGeneral_Caption", &UI_lblCmdGeneral_Caption},
        {"UI_grpSIPAccount_Caption", &UI_grpSIPAccount_Caption},
        {"UI_txtUserName_Caption", &UI_txtUserName_Caption},
        {"UI_txtDisplayName_Caption", &UI_txtDisplayName_Caption},
        {"UI_txtAuthLogin_Caption", &UI_txtAuthLogin_Caption},
        {"UI_txtAuthPassword_Caption", &UI_txtAuthPassword_Caption},
        {"UI_txtDomain_Caption", &UI_txtDomain_Caption},
        {"UI_grpSIPProxy1_Caption", &UI_grpSIPProxy1_Caption},
        {"UI_txtSIPProxy1_Caption", &UI_txtSIPProxy1_Caption},
        {"UI_txtSIPProxyAlias1_Caption", &UI_txtSIPProxyAlias1_Caption},
        {"UI_grpSIPProxy2_Caption", &UI_grpSIPProxy2_Caption},
        {"UI_chkSIPProxy2_Caption", &UI_chkSIPProxy2_Caption},
        {"UI_grpSIPProxy_Caption", &UI_grpSIPProxy_Caption},
        {"UI_chkRegisterSIPProxy_Caption", &UI_chkRegisterSIPProxy_Caption},
        {"UI_PROXY_IN_USE", &UI_PROXY_IN_USE},
        {"UI_grpAudioCodec_Caption", &UI_grpAudioCodec_Caption},
        {"UI_lstCodecAvailable_Caption", &UI_lstCodecAvailable_Caption},
        {"UI_lstCodecSelected_Caption", &UI_lstCodecSelected_Caption},
        {"UI_cmdCodecAdd_Caption", &UI_cmdCodecAdd_Caption},
        {"UI_cmdCodecDel_Caption", &UI_cmdCodecDel_Caption},
        {"UI_grpAudioIn_Caption", &UI_grpAudioIn_Caption},
        {"UI_grpAudioOut_Caption", &UI_grpAudioOut_Caption},
        {"UI_grpAudioRing_Caption", &UI_grpAudioRing_Caption},
        {"UI_grpAdvancedAccount_Caption", &UI_grpAdvancedAccount_Caption},
        {"UI_txtRegistrationExpiry_Caption", &UI_txtRegistrationExpiry_Caption},
        {"UI_cboEnableKeepAlive_Caption", &UI_cboEnableKeepAlive_Caption},
        {"UI_cboEnableKeepAlive_Item1", &UI_cboEnableKeepAlive_Item1},
        {"UI_cboEnableKeepAlive_Item2", &UI_cboEnableKeepAlive_Item2},
        {"UI_chkAvoidInvalidRequest_Caption", &UI_chkAvoidInvalidRequest_Caption},
        {"UI_grpAdvancedVoice_Caption", &UI_grpAdvancedVoice_Caption},
        {"UI_chkEnableEchoNoiseCancellation_Caption", &UI_chkEnableEchoNoiseCancellation_Caption},
        {"UI_chkEnableAGC_Caption", &UI_chkEnableAGC_Caption},
        {"UI_chkEnableMicBoost_Caption", &UI_chkEnableMicBoost_Caption},
        {"UI_rdgDTMF_Caption", &UI_rdgDTMF_Caption},
        {"UI_grpSIPPort_Caption", &UI_grpSIPPort_Caption},
        {"UI_txtSIPPort_Caption", &UI_txtSIPPort_Caption},
        {"UI_grpRTPPort_Caption", &UI_grpRTPPort_Caption},
        {"UI_grpQOS_Caption", &UI_grpQOS_Caption},
        {"UI_cboCallQOS_Caption", &UI_cboCallQOS_Caption},
        {"UI_cboMediaQOS_Caption", &UI_cboMediaQOS_Caption},
        {"UI_grpTelURLRequest_Caption", &UI_grpTelURLRequest_Caption},
        {"UI_chkCatchTelURLRequest_Caption", &UI_chkCatchTelURLRequest_Caption},
        {"UI_txtPrefixTelURLRequest_Caption", &UI_txtPrefixTelURLRequest_Caption},
        {"UI_grpIntegrator_Caption", &UI_grpIntegrator_Caption},
        {"UI_chkIntegratorEnabled_Caption", &UI_chkIntegratorEnabled_Caption},
        {"UI_cboIntegratorMethod_Caption", &UI_cboIntegratorMethod_Caption},
        {"UI_txtIntegratorTarget_Caption", &UI_txtIntegratorTarget_Caption},
        {"UI_txtIntegratorSeparator1_Caption", &UI_txtIntegratorSeparator1_Caption},
        {"UI_txtIntegratorSeparator2_Caption", &UI_txtIntegratorSeparator2_Caption},
        {"UI_cmdAccountSave_Caption", &UI_cmdAccountSave_Caption},
        {"UI_cmdAccountCancel_Caption", &UI_cmdAccountCancel_Caption},
        {"UI_cmdAccountSave_Hint", &UI_cmdAccountSave_Hint},
        {"UI_cmdAccountCancel_Hint", &UI_cmdAccountCancel_Hint},
    };
    // Returns a reference to const, so every call hands back the same object without copying it,
    // and callers can read the table but cannot add, remove or reorder entries.
    return items;
}
