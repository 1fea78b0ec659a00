// Catalogue storage and variant selection.
#include "Catalogue.h"

#include "Records.h"

// Picks one of the three texts of an entry. As the entries below are written, index 0 holds the
// Portuguese text, 1 the English and 2 the Spanish. The bytes are decoded as UTF-8 into a new
// QString on every call.
QString CatalogueText(const TCatalogueEntry &entry, int language)
{
    // Any index outside 0..2 falls back to 0 rather than reading past the three-element array, so
    // both -1 and 3 give the first text.
    if (language < 0 || language > 2)
        language = 0;
    // A variant written as "" gives an empty QString. This function does not fall back to another
    // language.
    return QString::fromUtf8(entry.sText[language]);
}

// The usual lookup takes its language from nLanguageIndex, read at each call. A change to that
// index shows in texts fetched afterwards, not in strings already placed on screen.
QString CatalogueText(const TCatalogueEntry &entry)
{
    return CatalogueText(entry, nLanguageIndex);
}

// The configuration dialog's entries (CatalogueConfiguration.cpp).
const std::vector<TCatalogueItem> &ConfigurationDialogCatalogueEntries();
// Secure lines (CatalogueSecureLines.cpp).
const std::vector<TCatalogueItem> &SecureLinesCatalogueEntries();

namespace Cat
{
// Fixed entries.
const TCatalogueEntry PRODUCT_NAME{{"Nuo Console", "Nuo Console", "Nuo Console"}};
// The same "1.0" stands in all three variants, so the version shown never depends on the language.
// Raising it means editing all three strings.
const TCatalogueEntry VERSION{{"1.0", "1.0", "1.0"}};

// Operator messages: start-up (00xx).
const TCatalogueEntry MSG_0001{
    {"0001 - Arquivo de configuração não encontrado (", "0001 - ...", "0001 - ..."}};
// Closes the parenthesis that MSG_0001 leaves open, read as MSG_0001 + file name + MSG_0001_END.
// The \r breaks the line. Only the first variant has text, so in the other two languages nothing
// follows the name.
const TCatalogueEntry MSG_0001_END{{").\rContate o administrador do sistema.", "", ""}};
// MSG_0002 and MSG_0027 both report a copy already running. By their texts, 0027 is the case where
// that copy did not answer and the operator is told to retry, so the two must stay distinct.
const TCatalogueEntry MSG_0002{{"0002 - A aplicação já está sendo executada.",
                                "0002 - The application is already running.",
                                "0002 - La aplicación yá se está ejecutando."}};
// Each message carries its own number inside every variant, and \r marks a line break. Renumbering
// a message or moving a line break therefore means editing all three strings.
const TCatalogueEntry MSG_0003{
    {"0003 - Nenhum dispositivo de audio foi encontrado.\rContate o administrador do sistema.",
     "0003 - ....", "0003 - ...."}};
const TCatalogueEntry MSG_0004{
    {"0004 - Nenhum dispositivo de microfone foi encontrado.\rContate o administrador do sistema.",
     "0004 - ....", "0004 - ...."}};
const TCatalogueEntry MSG_0005{
    {"0005 - Erro ao ler o arquivo de configuração.\rContate o administrador do sistema.",
     "0005 - Error Reading Config File.", "0005 - ..."}};
// Opening half of a pair, read as MSG_0006 + error text + MSG_0006_END, e.g. "0006 - Error: " +
// the error + " during Validate Initialization.".
const TCatalogueEntry MSG_0006{{"0006 - Erro: ", "0006 - Error: ", "0006 - ..."}};
// Each variant starts with a space, so it can follow the inserted error text directly without the
// caller adding one.
const TCatalogueEntry MSG_0006_END{{" durante a inicialização do processo de Validate.",
                                    " during Validate Initialization.", " ..."}};
const TCatalogueEntry MSG_0007{
    {"0007 - Por favor, configure sua conta SIP.", "0007 - ...", "0007 - ..."}};
const TCatalogueEntry MSG_0008{
    {"0008 - Erro ao ler o arquivo de Skin.\rContate o administrador do sistema.",
     "0008 - Error Reading Skin File.", "0008 - ..."}};
const TCatalogueEntry MSG_0010{
    {"0010 - Erro ao ler a biblioteca SIP.\rContate o administrador do sistema.",
     "0010 - Error Reading SIP Library.", "0010 - ..."}};
const TCatalogueEntry MSG_0011{
    {"0011 - Erro ao ler o arquivo de DTMF.\rContate o administrador do sistema.",
     "0011 - Error Reading DTMF File.", "0011 - ..."}};
// The long literal is split by adjacent-literal concatenation. The pieces join with nothing added,
// so "do " must keep its trailing space or the words run together.
const TCatalogueEntry MSG_0013{
    {"0013 - Erro ao inicializar a biblioteca de Criptografia.\rContate o administrador do "
     "sistema.",
     "0013 - Error Starting Crypto Library.", "0013 - ..."}};
// Here the Spanish variant is complete while the English one holds only the number prefix. The
// three variants of each entry are filled independently.
const TCatalogueEntry MSG_0018{
    {"0018 - Erro na inicialização do sistema de Logs.\rContate o administrador do sistema.",
     "0018 - ",
     "0018 - Error en la inicialización del sistema de Logs.\rPóngase en contacto con el "
     "administrador del sistema."}};
const TCatalogueEntry MSG_0019{
    {"0019 - Erro ao inicializar o estacionamento de chamadas.\rContate o administrador do "
     "sistema.",
     "0019 - ", "0019 - ..."}};
const TCatalogueEntry MSG_0020{
    {"0020 - Erro ao inicializar a Classe de Telefonia.\rContate o administrador do sistema.",
     "0020 - .",
     "0020 - Error al inicializar la Clase de Telefonía.\rPóngase en contacto con el administrador "
     "del sistema."}};
// Messages 0021 to 0023 name the three settings fetched from the CTI server: its IP address, its
// queues and its users.
const TCatalogueEntry MSG_0021{
    {"0021 - Erro ao recuperar as configurações do endereço IP do servidor CTI.\rContate o "
     "administrador do sistema.",
     "0021 - ", "0021 - ..."}};
const TCatalogueEntry MSG_0022{
    {"0022 - Erro ao recuperar as configurações de filas do servidor CTI.\rContate o administrador "
     "do sistema.",
     "0022 - ", "0022 - ..."}};
const TCatalogueEntry MSG_0023{
    {"0023 - Erro ao recuperar as configurações de usuários do servidor CTI.\rContate o "
     "administrador do sistema.",
     "0023 - ", "0023 - ..."}};
const TCatalogueEntry MSG_0024{
    {"0024 - Erro ao inicializar as filas de chamadas.\rContate o administrador do sistema.",
     "0024 - ", "0024 - ..."}};
// 0024 and 0025 cover starting the call queues and the extensions, and 0026 the socket to
// CTIManager. Each ends with the same contact line after \r.
const TCatalogueEntry MSG_0025{
    {"0025 - Erro ao inicializar os ramais.\rContate o administrador do sistema.", "0025 - ",
     "0025 - ..."}};
const TCatalogueEntry MSG_0026{
    {"0026 - Erro ao inicializar o Socket para conexão ao CTIManager.\rContate o administrador do "
     "sistema.",
     "0026 - ", "0026 - ..."}};
const TCatalogueEntry MSG_0027{
    {"0027 - A aplicação já está sendo executada, mas não respondeu. Tente novamente em instantes.",
     "0027 - The application is already running but did not respond. Please try again in a moment.",
     "0027 - La aplicación ya se está ejecutando, pero no respondió. Inténtelo de nuevo en unos "
     "instantes."}};
// What was lost, what to do, then the reason (it names the file).
const TCatalogueEntry MSG_0028{
    {"0028 - Não foi possível gravar os volumes e as últimas chamadas: no próximo início eles "
     "estarão como antes. Libere espaço em disco ou corrija as permissões do arquivo citado no "
     "motivo (ou contate o administrador do sistema).\rMotivo: ",
     "0028 - The volumes and the last calls could not be saved: the next start shows them as they "
     "were before. Free disk space or correct the permissions of the file named in the reason (or "
     "contact the system administrator).\rReason: ",
     "0028 - No se pudieron guardar los volúmenes y las últimas llamadas: en el próximo inicio "
     "estarán como antes. Libere espacio en disco o corrija los permisos del archivo indicado en "
     "el motivo (o contacte al administrador del sistema).\rMotivo: "}};
// Shares the number 0028 with MSG_0028 but covers settings from the settings window rather than
// volumes and last calls. Like it, it ends in "Motivo: " or "Reason: ", so the reason is appended
// after it.
const TCatalogueEntry MSG_0028_SETTINGS{
    {"0028 - Não foi possível gravar as novas configurações: elas valem até o console ser "
     "fechado e se perdem depois. Libere espaço em disco ou corrija as permissões do arquivo "
     "citado no motivo e grave-as de novo na janela de configurações (ou contate o administrador "
     "do sistema).\rMotivo: ",
     "0028 - The new settings could not be saved: they apply until the console closes and are "
     "lost then. Free disk space or correct the permissions of the file named in the reason, then "
     "save them again in the settings window (or contact the system administrator).\rReason: ",
     "0028 - No se pudo guardar la nueva configuración: vale hasta que se cierre la consola y "
     "luego se pierde. Libere espacio en disco o corrija los permisos del archivo indicado en el "
     "motivo y vuelva a guardarla en la ventana de configuración (o contacte al administrador del "
     "sistema).\rMotivo: "}};
// Read as MSG_0029 + the missing items (UI_CTI_MISSING_* below) + MSG_0029_END + whatever follows
// that entry's final colon, e.g. "0029 - ... Missing: " + "the list of queues" + ".\r\rThe console
// works as a phone...".
const TCatalogueEntry MSG_0029{
    {"0029 - O gerenciador CTI ainda não foi configurado pelo administrador. Falta: ",
     "0029 - The administrator has not set up the CTI manager yet. Missing: ",
     "0029 - El administrador aún no ha configurado el gestor CTI. Falta: "}};
// Begins with the period that ends the missing list, then an empty line (\r\r). It ends with
// ":\r", so the text that follows starts on a line of its own.
const TCatalogueEntry MSG_0029_END{
    {".\r\rO console funciona como telefone. Os painéis de filas, ramais e estacionamento "
     "aparecem no próximo início depois que o administrador executar:\r",
     ".\r\rThe console works as a phone. The queue, extension and parking panels appear at the "
     "next start once the administrator has run:\r",
     ".\r\rLa consola funciona como teléfono. Los paneles de colas, extensiones y "
     "estacionamiento aparecen en el próximo inicio después de que el administrador ejecute:\r"}};

// Operator messages: telephony actions (10xx).
const TCatalogueEntry MSG_1001{{"1001 - O sistema gerou um log de erro!\r",
                                "1001 - The system generated a error log!\r",
                                "1001 - El sistema generó un log de error!\r"}};
// 1002 and 1003 stop a dial before it starts: the first when not logged in, the second when the
// number is empty. 1010 covers a number that is too long.
const TCatalogueEntry MSG_1002{{"1002 - É necessário estar logado para efetuar uma discagem.",
                                "1002 - You need be logged to make a call.",
                                "1002 - Debe estar conectado para hacer una llamada."}};
const TCatalogueEntry MSG_1003{{"1003 - Favor preencher o número para discagem.",
                                "1003 - Please fill the number to dial.",
                                "1003 - Por favor, rellene el siguiente número para marcar."}};
const TCatalogueEntry MSG_1004{
    {"1004 - Erro ao iniciar a gravação da chamada.", "1004 - .", "1004 - ."}};
const TCatalogueEntry MSG_1005{
    {"1005 - Erro ao finalizar a gravação da chamada.", "1005 - .", "1005 - ."}};
const TCatalogueEntry MSG_1006{
    {"1006 - É necessário estar em uma chamada para efetuar uma transferência.", "1006 - .",
     "1006 - ."}};
const TCatalogueEntry MSG_1007{
    {"1007 - Favor preencher o número para transferência.", "1007 - .", "1007 - ."}};
// Ends with a space after "número", so the caller's number can be appended directly, e.g. "1008 -
// Chamada perdida do número 2135550142".
const TCatalogueEntry MSG_1008{
    {"1008 - Chamada perdida do número ", "1008 - ... .", "1008 - ... ."}};
const TCatalogueEntry MSG_1009{
    {"1009 - Você esta em Atendimento. É necessário finalizar estes atendimentos para fechar a "
     "Aplicação.",
     "1009 - ",
     "1009 - Usted está en Atención. Es necesario finalizar estas llamadas para cerrar la "
     "Aplicación."}};
// The figure 50 is written into all three texts. Any change to the allowed length of a number to
// dial has to be repeated in each of them.
const TCatalogueEntry MSG_1010{
    {"1010 - Número longo demais: um número para discagem tem no máximo 50 caracteres.",
     "1010 - Number too long: a number to dial has at most 50 characters.",
     "1010 - Número demasiado largo: un número para marcar tiene como máximo 50 caracteres."}};

// Operator messages: configuration dialog (20xx).
const TCatalogueEntry MSG_2001{
    {"2001 - Erro ao configurar o campo \"", "2001 - ...", "2001 - ..."}};
// Closes the quote that MSG_2001 opens, read as MSG_2001 + field name + MSG_2001_END.
// UI_TEXT_OUTSIDE_WINDOWS_1252 begins with the same "\"." and serves as the other ending.
const TCatalogueEntry MSG_2001_END{{"\".\rVerifique o valor digitado e tente novamente.", "", ""}};
// 2003 to 2008 are the settings window's required choices: at least one voice codec, one input,
// one output and one ring device.
const TCatalogueEntry MSG_2003{
    {"2003 - Você deve selecionar ao menos um Codec de Voz.", "2003 - ...", "2003 - ..."}};
const TCatalogueEntry MSG_2006{
    {"2006 - Você deve selecionar um Dispositivo de Entrada.", "2006 - ...", "2006 - ..."}};
const TCatalogueEntry MSG_2007{
    {"2007 - Você deve selecionar um Dispositivo de Saída.", "2007 - ...", "2007 - ..."}};
const TCatalogueEntry MSG_2008{
    {"2008 - Você deve selecionar um Dispositivo de Toque (Ring).", "2008 - ...", "2008 - ..."}};

// Operator messages: integrator and audio devices (30xx).
const TCatalogueEntry MSG_3001{
    {"3001 - Erro ao executar o Integrador.\rEntre em Contato com o administrador.", "3001 - ....",
     "3001 - ...."}};
const TCatalogueEntry MSG_3002{
    {"3002 - Erro ao executar a thread para o Integrador.\rEntre em Contato com o administrador.",
     "3002 - ....", "3002 - ...."}};
// Unlike 4005 and 4006, this message points the operator to the settings first and the
// administrator second.
const TCatalogueEntry MSG_3003{
    {"3003 - O sistema detectou um dispositivo de áudio inválido. Verifique suas Configurações ou "
     "Contate o administrador do sistema.",
     "3003 - ...", "3003 - ..."}};

// Operator messages: SIP engine errors (40xx).
const TCatalogueEntry MSG_4001{{"4001 - Você não está conectado.", "4001 - You are not connected.",
                                "4001 - Usted no está conectado."}};
const TCatalogueEntry MSG_4002{{"4002 - Não foi possível abrir a porta de transporte local.",
                                "4002 - Cann`t open local communication port.",
                                "4002 - No fue posible abrir la puerta del transporte local."}};
const TCatalogueEntry MSG_4004{{"4004 - Falha ao iniciar janela.",
                                "4004 - Fail to initialize task window.",
                                "4004 - Error al iniciar la ventana."}};
// The Portuguese texts of 4005 and 4006 announce that the agent will be finished. 4007 and 4008
// only report the device as not open or not available, without that line.
const TCatalogueEntry MSG_4005{
    {"4005 - O Microfone foi desconectado.\rO Agente será finalizado.\rContate o administrador do "
     "sistema.",
     "4005 - Cann`t access Input/Mic device or device is already in use. ...",
     "4005 - El micrófono no encontrado. ..."}};
const TCatalogueEntry MSG_4006{
    {"4006 - O Dispositivo de saída de audio foi desconectado.\rO Agente será finalizado.\rContate "
     "o administrador do sistema.",
     "4006 - Cann`t access Output/Speaker device or device is already in use. ...",
     "4006 - Dispositivo de salida de audio no se encuentra. ..."}};
const TCatalogueEntry MSG_4007{{"4007 - Microfone com erro.",
                                "4007 - Input/Mic device is not open.",
                                "4007 - Micrófono con error."}};
const TCatalogueEntry MSG_4008{{"4008 - Dispositivo de saída de áudio não está disponível.",
                                "4008 - Output/Speaker device is not open.",
                                "4008 - Dispositivo de salida de audio no está disponible."}};
// 4009 and 4010 report missing volume control, 4009 for the microphone and 4010 for the output
// device.
const TCatalogueEntry MSG_4009{
    {"4009 - Dispositivo de áudio não suporta Controle de Volume do Microfone.",
     "4009 - Fail to access the Mic/Input device Volume OR Sound device does not support Mic "
     "volume feature.",
     "4009 - Dispositivo de audio no es compatible con control de volumen del micrófono."}};
const TCatalogueEntry MSG_4010{
    {"4010 - Dispositivo de áudio não suporta Controle de Volume de Saída.",
     "4010 - Fail to access the Speaker/Output device Volume OR Sound device does not support "
     "Speaker volume feature.",
     "4010 - Dispositivo de audio no es compatible con el control del volumen de salida."}};
// 4011 covers starting a recording and 4012 opening the wave file. 4026 to 4028 below cover
// reading, writing and the file's format.
const TCatalogueEntry MSG_4011{{"4011 - Falha na inicialização da gravação.",
                                "4011 - Recording media initialization fail.",
                                "4011 - Error de inicialización de la grabación."}};
const TCatalogueEntry MSG_4012{{"4012 - Não foi possível abrir o arquivo WAV.",
                                "4012 - Cann`t open the wave file.",
                                "4012 - No fue posible abrir el archivo WAV."}};
const TCatalogueEntry MSG_4013{{"4013 - SIP Informado é inválido.",
                                "4013 - Provided SIP URI is not valid.",
                                "4013 - SIP información no es válida."}};
const TCatalogueEntry MSG_4014{{"4014 - Codec não suportado.", "4014 - Codec is not supported.",
                                "4014 - Codec no compatible."}};
const TCatalogueEntry MSG_4015{
    {"4015 - Erro ao criar solicitação SDP (Session Description Protocol).",
     "4015 - Error to create SDP (Session Description Protocol) request.",
     "4015 - Error al crear la solicitud de SDP (Session Description Protocol."}};
// Shares the number 4015 with MSG_4015 but names the cause, no voice codec configured, and points
// to the Codecs page. That is the same choice MSG_2003 requires in the settings window.
const TCatalogueEntry MSG_4015_NO_CODEC{
    {"4015 - Nenhum codec de voz configurado: a chamada não pode ser feita. Escolha ao menos um "
     "codec (por exemplo G711 U-LAW) na página Codecs das configurações.",
     "4015 - No voice codec is configured, so no call can be made. Choose at least one codec "
     "(for example G711 U-LAW) on the Codecs page of the settings.",
     "4015 - No hay ningún códec de voz configurado: la llamada no se puede realizar. Elija al "
     "menos un códec (por ejemplo G711 U-LAW) en la página Codecs de la configuración."}};
// 4016 to 4019, and 4029 below, each name one SIP request that could not be built: CONNECTION,
// REGISTER, UN-REGISTER, DISCONNECT and CANCEL. Only the English texts of most of them add a hint
// about the URI.
const TCatalogueEntry MSG_4016{
    {"4016 - Erro ao criar solicitação de Conexão.",
     "4016 - Error to create CONNECTION request. Please check the provided SIP URI is valid.",
     "4016 - Error al crear la solicitud de conexión."}};
const TCatalogueEntry MSG_4017{
    {"4017 - Erro ao criar solicitação de Registro.",
     "4017 - Error to create REGISTER request. Please check the provided SIP URI is valid.",
     "4017 - Error al crear la solicitud de registro."}};
const TCatalogueEntry MSG_4018{
    {"4018 - Erro ao criar solicitação de Desregistro.",
     "4018 - Error to create UN-REGISTER request. Please check the provided SIP URI is valid.",
     "4018 - Error al crear la solicitud de cancelación del registro."}};
const TCatalogueEntry MSG_4019{{"4019 - Erro ao criar solicitação de Desconexão.",
                                "4019 - Error to create DISCONNECT request.",
                                "4019 - Error al crear la solicitud de desconexión."}};
// 4020 to 4022 concern the line given to the engine: its number is invalid, it is busy, or it is
// not open. 4025 covers a line outside a voice session.
const TCatalogueEntry MSG_4020{{"4020 - Nº de Linha inválida.", "4020 - Line No is not valid.",
                                "4020 - El número de la línea no es válida."}};
const TCatalogueEntry MSG_4021{{"4021 - A linha está ocupada.", "4021 - Line is already busy.",
                                "4021 - La línea está ocupada."}};
const TCatalogueEntry MSG_4022{{"4022 - Linha não está aberta.", "4022 - Line is not open.",
                                "4022 - La línea no está abierta."}};
const TCatalogueEntry MSG_4024{{"4024 - Valor informado não é válido.",
                                "4024 - Provided value is not valid.",
                                "4024 - El Valor introducido no es válido."}};
const TCatalogueEntry MSG_4025{{"4025 - Linha selecionada não está em uma sessão de voz válida.",
                                "4025 - Selected line is not in voice session.",
                                "4025 - Línea seleccionada no está en una sesión de voz válida."}};
const TCatalogueEntry MSG_4026{{"4026 - Falha de leitura do arquivo WAV.",
                                "4026 - Fail to read wave file.",
                                "4026 - Error al leer el archivo WAV."}};
const TCatalogueEntry MSG_4027{{"4027 - Falha de escrita do arquivo WAV.",
                                "4027 - Fail to write wave file.",
                                "4027 - Error de escrita a respecto del archivo WAV."}};
const TCatalogueEntry MSG_4028{{"4028 - Arquivo WAV não suportado.",
                                "4028 - Unsupported wave file format.",
                                "4028 - Archivo WAV no compatible."}};
const TCatalogueEntry MSG_4029{
    {"4029 - Erro ao criar solicitação de Cancelamento.",
     "4029 - Error to create CANCEL request. Please check the provided SIP URI is valid.",
     "4029 - Error al crear la solicitud de cancelación."}};
const TCatalogueEntry MSG_4030{
    {"4030 - Erro genérico de conexão SIP.", "4030 - ...", "4030 - ..."}};
// 4032 to 4035 concern contacts and chat status, and 4036 video capture. Their Spanish variants
// hold only the number prefix.
const TCatalogueEntry MSG_4032{
    {"4032 - Incapaz de encontrar o contato ou o contato não foi adicionado.",
     "4032 - Unable to find contact or contact is not added.", "4032 - ..."}};
const TCatalogueEntry MSG_4033{
    {"4033 - Usuário remoto não está online ou o usuário remoto é não conseguiu acessar o servidor "
     "SIP.",
     "4033 - Remote user is not online or remote user is failed to subscribe to the SIP SERVER.",
     "4033 - ..."}};
const TCatalogueEntry MSG_4034{{"4034 - Erro ao criar as mensagens de status para o chat.",
                                "4034 - Error to create chat status message.", "4034 - ..."}};
const TCatalogueEntry MSG_4035{{"4035 - Erro para criar mensagem de adicionar contato.",
                                "4035 - Error to create add contact message.", "4035 - ..."}};
const TCatalogueEntry MSG_4036{{"4036 - Não foi possível capturar dispositivo de vídeo.",
                                "4036 - Unable to capture video device.", "4036 - ..."}};

// Operator messages: transfer and parking (60xx).
const TCatalogueEntry MSG_6001{
    {"6001 - Favor selecionar um destino para transferência.", "6001 - .", "6001 - ."}};
// The Portuguese and Spanish texts of 6002 cover dialing, answering and hanging up at once, so
// they do not say which of the three failed.
const TCatalogueEntry MSG_6002{{"6002 - Falha ao Discar, Atender ou Desligar a Chamada.", "6002 - ",
                                "6002 - Falla al Marcar, Contestar o Desactivar la Llamada."}};
// 6003 and 6004 tell whether the origin or the destination cancelled the transfer. Only 6003 asks
// the operator to hang up.
const TCatalogueEntry MSG_6003{
    {"6003 - Transferência cancelada pela Origem, deslique a chamada assim que possível!",
     "6003 - ... .", "6003 - ... ."}};
const TCatalogueEntry MSG_6004{
    {"6004 - Transferência cancelada pelo Destino.", "6004 - ... .", "6004 - ... ."}};
// 6005 is the refusal for a parking space already taken. The UI_HINT_* texts below number the
// spaces reached by key from 1 to 10.
const TCatalogueEntry MSG_6005{
    {"6005 - Esta vaga de estacionamento já esta em uso.", "6005 - ... .", "6005 - ... ."}};

// Operator messages: CTI socket (70xx).
const TCatalogueEntry MSG_7001{{"7001 - Erro geral no socket. (", "7001 - .", "7001 - ."}};

// Unnumbered prompts, headers and CTI connection texts.
const TCatalogueEntry ERRORS_FOUND_HEADER{
    {"Os seguintes erros foram encontrados: \r\n\r\n", "...", "..."}};
// Warns that closing hangs up every call in progress. MSG_1009 covers the case where closing is
// blocked by calls being handled.
const TCatalogueEntry CLOSE_QUESTION{
    {"Deseja realmente fechar a aplicação, lembrando que todas as chamadas em curso serão "
     "desligadas?",
     "...", "..."}};
// Ends in ": " after "(Seg.)", so a number of seconds is appended. Only the first variant has
// text.
const TCatalogueEntry AUTO_RECONNECT_TIMEOUT{
    {"Timeout no processo de Auto Reconexão (Seg.): ", "", ""}};
// CTI_CONNECTED through CTI_CLOSED_BY_SERVER all end with an open parenthesis, and none has a
// closing entry here, so the caller supplies the rest. Only the first variant of each has text.
const TCatalogueEntry CTI_CONNECTED{{"Conectado ao Servidor! (", "", ""}};
const TCatalogueEntry CTI_CONNECTING{{"Conectando ao Servidor! (", "", ""}};
const TCatalogueEntry CTI_DISCONNECTED{{"Desconectado do Servidor! (", "", ""}};
const TCatalogueEntry CTI_START_CONNECT{
    {"Iniciano processo de conexão ao Servidor SocketClientTest (", "", ""}};
const TCatalogueEntry CTI_START_DISCONNECT{
    {"Iniciando processo de desconexão ao Servidor SocketClientTest (", "", ""}};
const TCatalogueEntry CTI_CLOSED_BY_SERVER{
    {"Conexão encerrada no servidor SocketClientTest (", "", ""}};
const TCatalogueEntry WHERE_AM_I{{"ONDE ESTOU ?", "WHERE AM I ?", "..."}};
// Unlike most entries, this one has a Spanish text but only "..." for English.
const TCatalogueEntry FINISHING_LOGOFF{
    {"Finalizando processos de Logoff...", "...", "Finalizando proceso de Logoff"}};

// Status bar: panel 3 starts with this text.
const TCatalogueEntry STATUS_VERSION{{"Versão: ", "Version: ", "Versión: "}};

// Main window: operator panel (caption/hint texts set at start-up).
const TCatalogueEntry UI_lblTelephonist_Caption{{"Telefonista", "", ""}};
const TCatalogueEntry UI_lblTelephonyConfig_Caption{{"Configurações", "", "Configuraciones"}};
// Describes the layout OperatorText builds for the operator line: the login in parentheses, then
// the display name.
const TCatalogueEntry UI_imgUserName_Hint{{"(Número do Ramal) Nome do Usuário",
                                           "(Extension Number) User Name",
                                           "(Numero del Ramal) Nombre del Usuario"}};
const TCatalogueEntry UI_imgUserLoginTime_Hint{
    {"Horário do Login", "Login Time", "Horario del Login"}};
const TCatalogueEntry UI_imgUserDurLastLogin_Hint{
    {"Duração Último Login", "", "Duración Ultimo Login"}};
// The two pause hints sit together: the duration of the current pause, then its allowed maximum.
const TCatalogueEntry UI_imgPauseDuration_Hint{
    {"Duração da Pausa", "Pause Duration", "Duración de la Pausa"}};
const TCatalogueEntry UI_imgPauseMaxDuration_Hint{
    {"Duração Máxima da Pausa", "Pause Max Duration", "Duración Máxima de la Pausa"}};
const TCatalogueEntry UI_cboPause_Hint{{"Opções de Pausa", "Pause Options", "Opciones de Pausa"}};
// Title over the pause controls whose hints are the entries just above.
const TCatalogueEntry UI_lblPauseManagement_Caption{
    {"Gestão de Pausas", "Pause Management", "Gestión de Pausas"}};

// Main window: number box and the hidden transfer, conference and route panels.
const TCatalogueEntry UI_cboTelephonyNumber_Placeholder{
    {"Digite o número de destino", "", "Escriba el numero de destino"}};
// Captions of the transfer, conference and route panels. The Portuguese and Spanish words of some
// coincide, e.g. "Transferir" and "Cancelar".
const TCatalogueEntry UI_lblTelephonyBlindTransferExten_Caption{
    {"Selecione o Usuário", "Select the User", "Seleccione la Extensión"}};
const TCatalogueEntry UI_cmdTelephonyBlindTransfer_Caption{{"Transferir", "...", "Transferir"}};
const TCatalogueEntry UI_cmdTelephonyAttendedTransferDial_Caption{{"Discar", "...", "Marcar"}};
const TCatalogueEntry UI_cmdTelephonyAttendedTransferCancel_Caption{
    {"Cancelar", "...", "Cancelar"}};
// Caption of a three-way choice whose items follow: the first call line, the second, or all of
// them together.
const TCatalogueEntry UI_optTelephonySwappedTransfer_Caption{
    {"Falar com a Linha:", "...", "Hablar con la Línea:"}};
// The first two items are bare digits, the same in Portuguese and Spanish, so only the third item
// needs translating.
const TCatalogueEntry UI_optTelephonySwappedTransfer_Item1{{"1", "...", "1"}};
const TCatalogueEntry UI_optTelephonySwappedTransfer_Item2{{"2", "...", "2"}};
const TCatalogueEntry UI_optTelephonySwappedTransfer_Item3{{"Todas", "...", "Todas"}};
const TCatalogueEntry UI_lblTelephonyConference_Caption{
    {"Selecione a Conferência", "...", "Seleccione la Conferencia"}};
const TCatalogueEntry UI_cmdTelephonyConference_Caption{{"Conferência", "...", "Conferencia"}};
const TCatalogueEntry UI_lblTelephonyRoute_Caption{{"Selecionar Rota", "", "Seleccionar la Ruta"}};

// Main window: action-bar hints.
const TCatalogueEntry UI_imgTelephonyAutoAnswer_Hint{
    {"Auto Atendimento (F7)", "Auto answer (F7)", "Respuesta automática (F7)"}};
// The key of each action is written inside its hint in every variant (F2 hold, F3 mute, F4 hang
// up, F5 record, F6 do not disturb, F7 auto answer, F8 dial pad, F9 audio control). Moving a
// shortcut means editing these texts too.
const TCatalogueEntry UI_imgTelephonyDND_Hint{
    {"DND (Não Perturbe) (F6)", "Do not disturb (F6)", "No molestar (F6)"}};
const TCatalogueEntry UI_imgTelephonyHold_Hint{
    {"Colocar em Espera (F2)", "Hold (F2)", "Poner en espera (F2)"}};
const TCatalogueEntry UI_imgTelephonyRecord_Hint{{"Gravar (F5)", "Record (F5)", "Grabar (F5)"}};
const TCatalogueEntry UI_imgTelephonyBlindTransfer_Hint{
    {"Transferir Chamada (Transferência Cega)", "", "Transferir Llamada (Transferencia Ciega)"}};
const TCatalogueEntry UI_imgTelephonyAttendedTransfer_Hint{
    {"Transferir Chamada (Transferência Assistida)", "",
     "Transferir Llamada (Transferencia Asistida)"}};
const TCatalogueEntry UI_imgTelephonySwappedTransfer_Hint{
    {"Transferir Chamada (Pêndulo)", "", "Transferir Llamada (Pêndulo)"}};
const TCatalogueEntry UI_imgTelephonyConference_Hint{{"Conferência", "", ""}};
const TCatalogueEntry UI_imgTelephonyVoiceMail_Hint{{"Correio de Voz", "Voice mail", "Buzón de voz"}};
// The voice mail hint has two forms, the plain one and this one for when messages are waiting.
// Only this one has no English or Spanish text.
const TCatalogueEntry UI_imgTelephonyVoiceMail_HintWaiting{
    {"Você possui Mensagem(ns) em seu Correio de Voz", "", ""}};
const TCatalogueEntry UI_imgTelephonyAudioControl_Hint{
    {"Controle de Áudio (F9)", "Audio control (F9)", "Control de Audio (F9)"}};
const TCatalogueEntry UI_imgTelephonyRoute_Hint{
    {"Seleção de Rota Sainte", "", "Selección de Ruta Sainte"}};
const TCatalogueEntry UI_imgTelephonyDialPad_Hint{
    {"Teclado de Discagem (F8)", "Dial pad (F8)", "Teclado de Marcado (F8)"}};
// Enter both dials and answers, and F4 hangs up. UI_A11Y_NUMBER_BOX repeats that Enter dials.
const TCatalogueEntry UI_imgTelephonyDialHangup_Hint{
    {"Discar / Atender (Enter), Desligar (F4)", "Dial / Answer (Enter), Hang up (F4)",
     "Marcar / Contestar (Enter), Colgar (F4)"}};
const TCatalogueEntry UI_imgTelephonyMicMute_Hint{
    {"Mute Microfone (F3)", "Mute microphone (F3)", "Silenciar micrófono (F3)"}};
// Esc rejects a ringing call here, while UI_HINT_TRANSFER_TO gives Esc as cancelling a transfer.
// The same key is named in both texts with different actions.
const TCatalogueEntry UI_imgTelephonyCallRingingReject_Hint{{"Rejeitar (Esc)", "Reject (Esc)", "Rechazar (Esc)"}};

// Screen readers: names and states of the controls, and what is announced.
const TCatalogueEntry UI_A11Y_ON{{"ligado", "on", "activado"}};
// UI_A11Y_ON and UI_A11Y_OFF give the two states of a toggle in words, filled in all three
// languages.
const TCatalogueEntry UI_A11Y_OFF{{"desligado", "off", "desactivado"}};
const TCatalogueEntry UI_A11Y_NUMBER_BOX{
    {"Número de destino (Enter disca)", "Destination number (Enter dials)",
     "Número de destino (Enter marca)"}};
const TCatalogueEntry UI_A11Y_CURRENT_CALL{{"Chamada atual", "Current call", "Llamada actual"}};
// Ends with a space so the caller follows directly, e.g. "Call from " + "2135550142" gives "Call
// from 2135550142".
const TCatalogueEntry UI_A11Y_RINGING_FROM{
    {"Chamada de ", "Call from ", "Llamada de "}};
const TCatalogueEntry UI_A11Y_CALL_ENDED{
    {"Chamada encerrada", "Call ended", "Llamada terminada"}};
const TCatalogueEntry UI_A11Y_TRANSFER_FAILED{
    {"Transferência falhou", "Transfer failed", "Transferencia fallida"}};
// Spoken name of the call timer. The time itself comes from elsewhere.
const TCatalogueEntry UI_A11Y_CALL_DURATION{
    {"Duração da chamada", "Call duration", "Duración de la llamada"}};
const TCatalogueEntry UI_A11Y_ACTION_BAR{{"Ações", "Actions", "Acciones"}};

// UI_A11Y_EXTENSION and UI_A11Y_PARKING_SPACE end with a space so a number follows, e.g.
// "Extension 2001". UI_A11Y_FREE or a UI_A11Y_PEER_* word can then describe its state.
const TCatalogueEntry UI_A11Y_EXTENSION{{"Ramal ", "Extension ", "Extensión "}};
const TCatalogueEntry UI_A11Y_PARKING_SPACE{
    {"Vaga de estacionamento ", "Parking space ", "Plaza de estacionamiento "}};
const TCatalogueEntry UI_A11Y_FREE{{"livre", "free", "libre"}};
// The five peer states below are available, busy, ringing, not registered and paused. "ocupado"
// serves for both Portuguese and Spanish.
const TCatalogueEntry UI_A11Y_PEER_AVAILABLE{{"disponível", "available", "disponible"}};
const TCatalogueEntry UI_A11Y_PEER_BUSY{{"ocupado", "busy", "ocupado"}};
const TCatalogueEntry UI_A11Y_PEER_RINGING{{"chamando", "ringing", "sonando"}};
const TCatalogueEntry UI_A11Y_PEER_OFFLINE{{"não registrado", "not registered", "no registrado"}};
const TCatalogueEntry UI_A11Y_PEER_PAUSED{{"em pausa", "paused", "en pausa"}};
// Main window: column titles, tabs and card texts.
const TCatalogueEntry UI_lblTelephonyParkinglotTitle_Caption{{"Estacionamento:", "", ""}};
const TCatalogueEntry UI_pnlTelephonyLeftInfoTabQueue_Caption{{"Fila de Espera", "", ""}};
const TCatalogueEntry UI_pnlTelephonyLeftInfoTabConference_Caption{{"Conferência", "", ""}};
const TCatalogueEntry UI_lblNoCallers_Caption{{"Sem chamadores em espera!", "", ""}};
// Keeps a trailing space after "Ramais", so text appended to the tab title stays separated. Only
// the Portuguese variant is filled.
const TCatalogueEntry UI_pnlTelephonyUserTab_Caption{{"Ramais ", "", ""}};
const TCatalogueEntry UI_lblTelephonyUserFeatured_Caption{{"Usuários Principais", "", ""}};
// The extension list is split into two headed groups, the featured users and all the others.
const TCatalogueEntry UI_lblTelephonyUserGeneral_Caption{{"Demais Usuários", "", ""}};

// Telephone state: the call display (lblTelephonyCurrentCallNumber caption and hint),
// the telephone status panel and the consultation balloons share these texts.
// Where a comment says our own translation the variant was not fixed with the
// product texts; it is filled so the operator always sees the phone's state.
const TCatalogueEntry UI_STATE_UNREGISTERED{{"Não Registrado", "Unregistered", "No Registrado"}};
// The first of the phone's states. Each of these is filled in all three languages except
// UI_STATE_DIAL_FAILED, whose English variant is empty.
const TCatalogueEntry UI_STATE_WAITING_HANGUP{
    {"Aguardando Desligar", "Waiting for Hangup", "Esperando Colgar"}};
const TCatalogueEntry UI_STATE_AVAILABLE{{"Disponível", "Available", "Disponible"}};
const TCatalogueEntry UI_STATE_REGISTERING{{"Registrando", "Registering", "Registrando"}};
const TCatalogueEntry UI_STATE_IN_USE{{"Em uso", "In use", "En uso"}};
// States of an outgoing call: dialing, destination busy, no answer, dial failed.
// UI_BALLOON_DEST_ANSWERED is its balloon once the destination picks up.
const TCatalogueEntry UI_STATE_DIALING{{"Discando...", "Dialing...", "Marcando..."}};
const TCatalogueEntry UI_STATE_DEST_BUSY{
    {"Destino Ocupado", "Destination Busy", "Destino Ocupado"}};
const TCatalogueEntry UI_STATE_DEST_NO_ANSWER{
    {"Destino Não Atende", "Destination No Answer", "Destino No Contesta"}};
const TCatalogueEntry UI_STATE_DIAL_FAILED{{"Falha na Discagem", "", "Falla en la Marcación"}};
const TCatalogueEntry UI_STATE_RINGING{{"Chamando", "Ringing", "Llamando"}};
const TCatalogueEntry UI_BALLOON_DEST_ANSWERED{
    {"Destino Atendeu", "Destination Answered", "Destino Contestó"}};
// Tells the operator that settings saved during a call take effect only when the call ends, not at
// once.
const TCatalogueEntry UI_BALLOON_SETTINGS_AFTER_CALL{
    {"Configurações gravadas; serão aplicadas ao fim da chamada.",
     "Settings saved; they will be applied when the call ends.",
     "Configuración guardada; se aplicará al terminar la llamada."}};

// Tray balloons of the parking and extension cards.
const TCatalogueEntry UI_BALLOON_PICKUP_PARKED{{"Capturando Chamada Estacionada", "", ""}};
// Ends with a space so the user follows "Capturando Chamada do Usuário ". Only the Portuguese
// variant is filled.
const TCatalogueEntry UI_BALLOON_PICKUP_USER{{"Capturando Chamada do Usuário ", "", ""}};
// Like UI_BALLOON_PICKUP_USER, the user is appended after the trailing space, e.g. "Calling user
// 2001".
const TCatalogueEntry UI_BALLOON_DIALING_USER{
    {"Discando para o usuário ", "Calling user ", "Llamando al usuario "}};
const TCatalogueEntry UI_BALLOON_PARKING_CALL{
    {"Estacionando Chamada", "Parking call", "Estacionando llamada"}};
// Ctrl+F is named in all three variants of the find box placeholder.
// UI_lblTelephonyPeerFindNone_Caption is the text for a search with no match.
const TCatalogueEntry UI_txtTelephonyPeerFind_Placeholder{
    {"Localizar ramal (Ctrl+F)", "Find extension (Ctrl+F)", "Buscar extensión (Ctrl+F)"}};
const TCatalogueEntry UI_lblTelephonyPeerFindNone_Caption{
    {"Nenhum ramal encontrado", "No extension found", "Ninguna extensión encontrada"}};
const TCatalogueEntry UI_HINT_TRANSFER_TO{
    {"Transferir para: digite o número e tecle Enter (Esc cancela)",
     "Transfer to: type the number and press Enter (Esc cancels)",
     "Transferir a: escriba el número y pulse Enter (Esc cancela)"}};
// Ctrl+1 to Ctrl+9 park in slots 1 to 9 and Ctrl+0 in slot 10, so ten slots are reachable by key.
// The same mapping is written again in UI_HINT_CURRENT_CALL.
const TCatalogueEntry UI_HINT_TRANSFER_KEYS{
    {"Durante a chamada: Ctrl+T transfere para o número digitado; "
     "Ctrl+1 ... Ctrl+9, Ctrl+0 estacionam na vaga 1 ... 10",
     "During a call: Ctrl+T transfers to a typed number; "
     "Ctrl+1 ... Ctrl+9, Ctrl+0 park in slot 1 ... 10",
     "Durante la llamada: Ctrl+T transfiere al número escrito; "
     "Ctrl+1 ... Ctrl+9, Ctrl+0 estacionan en la plaza 1 ... 10"}};
// Names both ways to act on the current call, drag and drop and the keys. The drop targets it
// names are a free parking slot and a free extension.
const TCatalogueEntry UI_HINT_CURRENT_CALL{
    {"Arraste para uma vaga livre (estacionar) ou um ramal livre (transferir). "
     "Ctrl+1 ... Ctrl+9, Ctrl+0: estacionar na vaga 1 ... 10; Ctrl+T: transferir para um número",
     "Drag onto a free parking slot (park) or a free extension (transfer). "
     "Ctrl+1 ... Ctrl+9, Ctrl+0: park in slot 1 ... 10; Ctrl+T: transfer to a number",
     "Arrastre a una plaza libre (estacionar) o a una extensión libre (transferir). "
     "Ctrl+1 ... Ctrl+9, Ctrl+0: estacionar en la plaza 1 ... 10; Ctrl+T: transferir a un número"}};

// CTI status panel: UI_CTI_PREFIX + the state text; while running also
// " (" + UI_CTI_TOTAL_PROCESSED + read + "/" + processed + ")".
const TCatalogueEntry UI_CTI_PREFIX{{"CTI: ", "CTI: ", "CTI: "}};
// The CTI states in the order their texts number them: waiting, starting, five authentication
// steps, running, closing.
const TCatalogueEntry UI_CTI_STATE_NONE{{"Aguardando Inicialização...", "", ""}};
const TCatalogueEntry UI_CTI_STATE_STARTING{{"Inicializando Conexão...", "", ""}};
// The steps are labelled 1/5 to 5/5, so a change to the number of steps means relabelling all five
// texts.
const TCatalogueEntry UI_CTI_STATE_STEP1{{"Autenticando Passo 1/5...", "", ""}};
const TCatalogueEntry UI_CTI_STATE_STEP2{{"Autenticando Passo 2/5...", "", ""}};
const TCatalogueEntry UI_CTI_STATE_STEP3{{"Autenticando Passo 3/5...", "", ""}};
const TCatalogueEntry UI_CTI_STATE_STEP4{{"Autenticando Passo 4/5...", "", ""}};
const TCatalogueEntry UI_CTI_STATE_STEP5{{"Autenticando Passo 5/5...", "", ""}};
// Worked panel text while running, with 12 read and 10 processed: "CTI: " + "Conexão
// Estabelecida!" + " (" + "Total/Processed MSGs: " + "12" + "/" + "10" + ")" gives "CTI: Conexão
// Estabelecida! (Total/Processed MSGs: 12/10)".
const TCatalogueEntry UI_CTI_STATE_RUNNING{{"Conexão Estabelecida!", "", ""}};
const TCatalogueEntry UI_CTI_STATE_CLOSING{{"Fechando Conexão...", "", ""}};
// This label is in English in the first variant as well, and the other two variants are empty.
const TCatalogueEntry UI_CTI_TOTAL_PROCESSED{{"Total/Processed MSGs: ", "", ""}};

// Default names of settings left empty.
const TCatalogueEntry UI_DEFAULT_NAME{{"Padrão", "Default", "Predeterminado"}};
const TCatalogueEntry UI_DEFAULT_DEVICE{
    {"Dispositivo Padrão", "Default Device", "Dispositivo Predeterminado"}};
// The leading space lets it follow a stored device name directly, e.g. "Headset" + " (not found)"
// gives "Headset (not found)".
const TCatalogueEntry UI_DEVICE_NOT_FOUND{
    {" (não encontrado)", " (not found)", " (no encontrado)"}};
// Starts with "\"." to close the quote opened by MSG_2001, and ends in ": " so the characters that
// cannot be stored follow. It is the alternative to MSG_2001_END for a value outside Windows-1252.
const TCatalogueEntry UI_TEXT_OUTSIDE_WINDOWS_1252{
    {"\".\rOs arquivos de configuração usam Windows-1252 e não podem guardar: ",
     "\".\rThe configuration files use Windows-1252 and cannot hold: ",
     "\".\rLos archivos de configuración usan Windows-1252 y no pueden guardar: "}};
// Default names for a parking space and a queue, used where these settings are left empty.
const TCatalogueEntry UI_DEFAULT_PARKING_SPACE{{"Vaga", "Space", "Plaza"}};
const TCatalogueEntry UI_DEFAULT_QUEUE{{"Fila", "Queue", "Cola"}};

// What message 0029 names as missing, and the PBX columns' state meanwhile.
const TCatalogueEntry UI_CTI_MISSING_SERVER{
    {"o endereço do gerenciador CTI", "the CTI manager's address",
     "la dirección del gestor CTI"}};
// UI_CTI_MISSING_SERVER, UI_CTI_MISSING_QUEUES and UI_CTI_MISSING_PEERS are the items placed
// between MSG_0029 and MSG_0029_END, e.g. "Missing: " + "the list of queues" + ".".
const TCatalogueEntry UI_CTI_MISSING_QUEUES{
    {"a lista de filas", "the list of queues", "la lista de colas"}};
const TCatalogueEntry UI_CTI_MISSING_PEERS{
    {"a lista de ramais", "the list of extensions", "la lista de extensiones"}};
const TCatalogueEntry UI_CTI_NOT_CONFIGURED{
    {"Gerenciador CTI não configurado", "CTI manager not configured",
     "Gestor CTI no configurado"}};
}  // namespace Cat

namespace {

// The entries declared in this file.
std::vector<TCatalogueItem> CoreCatalogueEntries()
{
    using namespace Cat;
    // Each pair holds a name spelled exactly as its constant and the address of that constant. A
    // new entry must be added both as a constant above and here, or CatalogueEntries will not list
    // it. The order here, not the order of the declarations, is the order of the list.
    return {
        {"PRODUCT_NAME", &PRODUCT_NAME},
        {"VERSION", &VERSION},
        {"MSG_0001", &MSG_0001},
        {"MSG_0001_END", &MSG_0001_END},
        {"MSG_0002", &MSG_0002},
        {"MSG_0003", &MSG_0003},
        {"MSG_0004", &MSG_0004},
        {"MSG_0005", &MSG_0005},
        {"MSG_0006", &MSG_0006},
        {"MSG_0006_END", &MSG_0006_END},
        {"MSG_0007", &MSG_0007},
        {"MSG_0008", &MSG_0008},
        {"MSG_0010", &MSG_0010},
        {"MSG_0011", &MSG_0011},
        {"MSG_0013", &MSG_0013},
        {"MSG_0018", &MSG_0018},
        {"MSG_0019", &MSG_0019},
        {"MSG_0020", &MSG_0020},
        {"MSG_0021", &MSG_0021},
        {"MSG_0022", &MSG_0022},
        {"MSG_0023", &MSG_0023},
        {"MSG_0024", &MSG_0024},
        {"MSG_0025", &MSG_0025},
        {"MSG_0026", &MSG_0026},
        {"MSG_0027", &MSG_0027},
        {"MSG_0028", &MSG_0028},
        {"MSG_0028_SETTINGS", &MSG_0028_SETTINGS},
        {"MSG_0029", &MSG_0029},
        {"MSG_0029_END", &MSG_0029_END},
        {"MSG_1001", &MSG_1001},
        {"MSG_1002", &MSG_1002},
        {"MSG_1003", &MSG_1003},
        {"MSG_1004", &MSG_1004},
        {"MSG_1005", &MSG_1005},
        {"MSG_1006", &MSG_1006},
        {"MSG_1007", &MSG_1007},
        {"MSG_1008", &MSG_1008},
        {"MSG_1009", &MSG_1009},
        {"MSG_1010", &MSG_1010},
        {"MSG_2001", &MSG_2001},
        {"MSG_2001_END", &MSG_2001_END},
        {"MSG_2003", &MSG_2003},
        {"MSG_2006", &MSG_2006},
        {"MSG_2007", &MSG_2007},
        {"MSG_2008", &MSG_2008},
        {"MSG_3001", &MSG_3001},
        {"MSG_3002", &MSG_3002},
        {"MSG_3003", &MSG_3003},
        {"MSG_4001", &MSG_4001},
        {"MSG_4002", &MSG_4002},
        {"MSG_4004", &MSG_4004},
        {"MSG_4005", &MSG_4005},
        {"MSG_4006", &MSG_4006},
        {"MSG_4007", &MSG_4007},
        {"MSG_4008", &MSG_4008},
        {"MSG_4009", &MSG_4009},
        {"MSG_4010", &MSG_4010},
        {"MSG_4011", &MSG_4011},
        {"MSG_4012", &MSG_4012},
        {"MSG_4013", &MSG_4013},
        {"MSG_4014", &MSG_4014},
        {"MSG_4015", &MSG_4015},
        {"MSG_4015_NO_CODEC", &MSG_4015_NO_CODEC},
        {"MSG_4016", &MSG_4016},
        {"MSG_4017", &MSG_4017},
        {"MSG_4018", &MSG_4018},
        {"MSG_4019", &MSG_4019},
        {"MSG_4020", &MSG_4020},
        {"MSG_4021", &MSG_4021},
        {"MSG_4022", &MSG_4022},
        {"MSG_4024", &MSG_4024},
        {"MSG_4025", &MSG_4025},
        {"MSG_4026", &MSG_4026},
        {"MSG_4027", &MSG_4027},
        {"MSG_4028", &MSG_4028},
        {"MSG_4029", &MSG_4029},
        {"MSG_4030", &MSG_4030},
        {"MSG_4032", &MSG_4032},
        {"MSG_4033", &MSG_4033},
        {"MSG_4034", &MSG_4034},
        {"MSG_4035", &MSG_4035},
        {"MSG_4036", &MSG_4036},
        {"MSG_6001", &MSG_6001},
        {"MSG_6002", &MSG_6002},
        {"MSG_6003", &MSG_6003},
        {"MSG_6004", &MSG_6004},
        {"MSG_6005", &MSG_6005},
        {"MSG_7001", &MSG_7001},
        {"ERRORS_FOUND_HEADER", &ERRORS_FOUND_HEADER},
        {"CLOSE_QUESTION", &CLOSE_QUESTION},
        {"AUTO_RECONNECT_TIMEOUT", &AUTO_RECONNECT_TIMEOUT},
        {"CTI_CONNECTED", &CTI_CONNECTED},
        {"CTI_CONNECTING", &CTI_CONNECTING},
        {"CTI_DISCONNECTED", &CTI_DISCONNECTED},
        {"CTI_START_CONNECT", &CTI_START_CONNECT},
        {"CTI_START_DISCONNECT", &CTI_START_DISCONNECT},
        {"CTI_CLOSED_BY_SERVER", &CTI_CLOSED_BY_SERVER},
        {"WHERE_AM_I", &WHERE_AM_I},
        {"FINISHING_LOGOFF", &FINISHING_LOGOFF},
        {"STATUS_VERSION", &STATUS_VERSION},
        {"UI_lblTelephonist_Caption", &UI_lblTelephonist_Caption},
        {"UI_lblTelephonyConfig_Caption", &UI_lblTelephonyConfig_Caption},
        {"UI_imgUserName_Hint", &UI_imgUserName_Hint},
        {"UI_imgUserLoginTime_Hint", &UI_imgUserLoginTime_Hint},
        {"UI_imgUserDurLastLogin_Hint", &UI_imgUserDurLastLogin_Hint},
        {"UI_imgPauseDuration_Hint", &UI_imgPauseDuration_Hint},
        {"UI_imgPauseMaxDuration_Hint", &UI_imgPauseMaxDuration_Hint},
        {"UI_cboPause_Hint", &UI_cboPause_Hint},
        {"UI_lblPauseManagement_Caption", &UI_lblPauseManagement_Caption},
        {"UI_cboTelephonyNumber_Placeholder", &UI_cboTelephonyNumber_Placeholder},
        {"UI_lblTelephonyBlindTransferExten_Caption", &UI_lblTelephonyBlindTransferExten_Caption},
        {"UI_cmdTelephonyBlindTransfer_Caption", &UI_cmdTelephonyBlindTransfer_Caption},
        {"UI_cmdTelephonyAttendedTransferDial_Caption",
         &UI_cmdTelephonyAttendedTransferDial_Caption},
        {"UI_cmdTelephonyAttendedTransferCancel_Caption",
         &UI_cmdTelephonyAttendedTransferCancel_Caption},
        {"UI_optTelephonySwappedTransfer_Caption", &UI_optTelephonySwappedTransfer_Caption},
        {"UI_optTelephonySwappedTransfer_Item1", &UI_optTelephonySwappedTransfer_Item1},
        {"UI_optTelephonySwappedTransfer_Item2", &UI_optTelephonySwappedTransfer_Item2},
        {"UI_optTelephonySwappedTransfer_Item3", &UI_optTelephonySwappedTransfer_Item3},
        {"UI_lblTelephonyConference_Caption", &UI_lblTelephonyConference_Caption},
        {"UI_cmdTelephonyConference_Caption", &UI_cmdTelephonyConference_Caption},
        {"UI_lblTelephonyRoute_Caption", &UI_lblTelephonyRoute_Caption},
        {"UI_imgTelephonyAutoAnswer_Hint", &UI_imgTelephonyAutoAnswer_Hint},
        {"UI_imgTelephonyDND_Hint", &UI_imgTelephonyDND_Hint},
        {"UI_imgTelephonyHold_Hint", &UI_imgTelephonyHold_Hint},
        {"UI_imgTelephonyRecord_Hint", &UI_imgTelephonyRecord_Hint},
        {"UI_imgTelephonyBlindTransfer_Hint", &UI_imgTelephonyBlindTransfer_Hint},
        {"UI_imgTelephonyAttendedTransfer_Hint", &UI_imgTelephonyAttendedTransfer_Hint},
        {"UI_imgTelephonySwappedTransfer_Hint", &UI_imgTelephonySwappedTransfer_Hint},
        {"UI_imgTelephonyConference_Hint", &UI_imgTelephonyConference_Hint},
        {"UI_imgTelephonyVoiceMail_Hint", &UI_imgTelephonyVoiceMail_Hint},
        {"UI_imgTelephonyVoiceMail_HintWaiting", &UI_imgTelephonyVoiceMail_HintWaiting},
        {"UI_imgTelephonyAudioControl_Hint", &UI_imgTelephonyAudioControl_Hint},
        {"UI_imgTelephonyRoute_Hint", &UI_imgTelephonyRoute_Hint},
        {"UI_imgTelephonyDialPad_Hint", &UI_imgTelephonyDialPad_Hint},
        {"UI_imgTelephonyDialHangup_Hint", &UI_imgTelephonyDialHangup_Hint},
        {"UI_imgTelephonyMicMute_Hint", &UI_imgTelephonyMicMute_Hint},
        {"UI_imgTelephonyCallRingingReject_Hint", &UI_imgTelephonyCallRingingReject_Hint},
        {"UI_lblTelephonyParkinglotTitle_Caption", &UI_lblTelephonyParkinglotTitle_Caption},
        {"UI_pnlTelephonyLeftInfoTabQueue_Caption", &UI_pnlTelephonyLeftInfoTabQueue_Caption},
        {"UI_pnlTelephonyLeftInfoTabConference_Caption",
         &UI_pnlTelephonyLeftInfoTabConference_Caption},
        {"UI_lblNoCallers_Caption", &UI_lblNoCallers_Caption},
        {"UI_pnlTelephonyUserTab_Caption", &UI_pnlTelephonyUserTab_Caption},
        {"UI_lblTelephonyUserFeatured_Caption", &UI_lblTelephonyUserFeatured_Caption},
        {"UI_lblTelephonyUserGeneral_Caption", &UI_lblTelephonyUserGeneral_Caption},
        {"UI_STATE_UNREGISTERED", &UI_STATE_UNREGISTERED},
        {"UI_STATE_WAITING_HANGUP", &UI_STATE_WAITING_HANGUP},
        {"UI_STATE_AVAILABLE", &UI_STATE_AVAILABLE},
        {"UI_STATE_REGISTERING", &UI_STATE_REGISTERING},
        {"UI_STATE_IN_USE", &UI_STATE_IN_USE},
        {"UI_STATE_DIALING", &UI_STATE_DIALING},
        {"UI_STATE_DEST_BUSY", &UI_STATE_DEST_BUSY},
        {"UI_STATE_DEST_NO_ANSWER", &UI_STATE_DEST_NO_ANSWER},
        {"UI_STATE_DIAL_FAILED", &UI_STATE_DIAL_FAILED},
        {"UI_STATE_RINGING", &UI_STATE_RINGING},
        {"UI_BALLOON_DEST_ANSWERED", &UI_BALLOON_DEST_ANSWERED},
        {"UI_BALLOON_SETTINGS_AFTER_CALL", &UI_BALLOON_SETTINGS_AFTER_CALL},
        {"UI_BALLOON_PICKUP_PARKED", &UI_BALLOON_PICKUP_PARKED},
        {"UI_BALLOON_PICKUP_USER", &UI_BALLOON_PICKUP_USER},
        {"UI_BALLOON_DIALING_USER", &UI_BALLOON_DIALING_USER},
        {"UI_BALLOON_PARKING_CALL", &UI_BALLOON_PARKING_CALL},
        {"UI_HINT_TRANSFER_TO", &UI_HINT_TRANSFER_TO},
        {"UI_txtTelephonyPeerFind_Placeholder", &UI_txtTelephonyPeerFind_Placeholder},
        {"UI_lblTelephonyPeerFindNone_Caption", &UI_lblTelephonyPeerFindNone_Caption},
        {"UI_HINT_CURRENT_CALL", &UI_HINT_CURRENT_CALL},
        {"UI_HINT_TRANSFER_KEYS", &UI_HINT_TRANSFER_KEYS},
        {"UI_A11Y_ON", &UI_A11Y_ON},
        {"UI_A11Y_OFF", &UI_A11Y_OFF},
        {"UI_A11Y_NUMBER_BOX", &UI_A11Y_NUMBER_BOX},
        {"UI_A11Y_CURRENT_CALL", &UI_A11Y_CURRENT_CALL},
        {"UI_A11Y_RINGING_FROM", &UI_A11Y_RINGING_FROM},
        {"UI_A11Y_CALL_ENDED", &UI_A11Y_CALL_ENDED},
        {"UI_A11Y_TRANSFER_FAILED", &UI_A11Y_TRANSFER_FAILED},
        {"UI_A11Y_CALL_DURATION", &UI_A11Y_CALL_DURATION},
        {"UI_A11Y_ACTION_BAR", &UI_A11Y_ACTION_BAR},
        {"UI_A11Y_EXTENSION", &UI_A11Y_EXTENSION},
        {"UI_A11Y_PARKING_SPACE", &UI_A11Y_PARKING_SPACE},
        {"UI_A11Y_FREE", &UI_A11Y_FREE},
        {"UI_A11Y_PEER_AVAILABLE", &UI_A11Y_PEER_AVAILABLE},
        {"UI_A11Y_PEER_BUSY", &UI_A11Y_PEER_BUSY},
        {"UI_A11Y_PEER_RINGING", &UI_A11Y_PEER_RINGING},
        {"UI_A11Y_PEER_OFFLINE", &UI_A11Y_PEER_OFFLINE},
        {"UI_A11Y_PEER_PAUSED", &UI_A11Y_PEER_PAUSED},
        {"UI_CTI_PREFIX", &UI_CTI_PREFIX},
        {"UI_CTI_STATE_NONE", &UI_CTI_STATE_NONE},
        {"UI_CTI_STATE_STARTING", &UI_CTI_STATE_STARTING},
        {"UI_CTI_STATE_STEP1", &UI_CTI_STATE_STEP1},
        {"UI_CTI_STATE_STEP2", &UI_CTI_STATE_STEP2},
        {"UI_CTI_STATE_STEP3", &UI_CTI_STATE_STEP3},
        {"UI_CTI_STATE_STEP4", &UI_CTI_STATE_STEP4},
        {"UI_CTI_STATE_STEP5", &UI_CTI_STATE_STEP5},
        {"UI_CTI_STATE_RUNNING", &UI_CTI_STATE_RUNNING},
        {"UI_CTI_STATE_CLOSING", &UI_CTI_STATE_CLOSING},
        {"UI_CTI_TOTAL_PROCESSED", &UI_CTI_TOTAL_PROCESSED},
        {"UI_DEFAULT_NAME", &UI_DEFAULT_NAME},
        {"UI_DEFAULT_DEVICE", &UI_DEFAULT_DEVICE},
        {"UI_DEVICE_NOT_FOUND", &UI_DEVICE_NOT_FOUND},
        {"UI_TEXT_OUTSIDE_WINDOWS_1252", &UI_TEXT_OUTSIDE_WINDOWS_1252},
        {"UI_CTI_MISSING_SERVER", &UI_CTI_MISSING_SERVER},
        {"UI_CTI_MISSING_QUEUES", &UI_CTI_MISSING_QUEUES},
        {"UI_CTI_MISSING_PEERS", &UI_CTI_MISSING_PEERS},
        {"UI_CTI_NOT_CONFIGURED", &UI_CTI_NOT_CONFIGURED},
        {"UI_DEFAULT_PARKING_SPACE", &UI_DEFAULT_PARKING_SPACE},
        {"UI_DEFAULT_QUEUE", &UI_DEFAULT_QUEUE},
    };
}

}  // namespace

// Builds the full list once: the core entries, then the settings window's, then the secure lines'.
// Repeated names are not removed. By the C++ rules for a static local, the first call initialises
// it exactly once even when threads race, and every later call returns the same vector.
const std::vector<TCatalogueItem> &CatalogueEntries()
{
    static const std::vector<TCatalogueItem> items = [] {
        // A copy of the core list is taken so the settings window and secure-line entries can be
        // appended to it.
        std::vector<TCatalogueItem> all = CoreCatalogueEntries();
        const auto &dialog = ConfigurationDialogCatalogueEntries();
        all.insert(all.end(), dialog.begin(), dialog.end());
        const auto &secure = SecureLinesCatalogueEntries();
        all.insert(all.end(), secure.begin(), secure.end());
        return all;
    }();
    // The returned reference and the pointers to the Cat constants inside it stay valid for the
    // whole run, since all of them have static storage.
    return items;
}
