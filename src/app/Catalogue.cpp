// Catalogue storage and variant selection.
#include "Catalogue.h"

#include "Records.h"

// Looks up the variant at the given index and converts it from UTF-8, so a caller can show a text
// in a language other than the current one.
QString CatalogueText(const TCatalogueEntry &entry, int language)
{
    // Indices outside 0..2 fall back to variant 0, so sText is never read past its three elements;
    // for example, language 3 or -1 both give variant 0.
    if (language < 0 || language > 2)
        language = 0;
    return QString::fromUtf8(entry.sText[language]);
}

QString CatalogueText(const TCatalogueEntry &entry)
{
    // Reads nLanguageIndex on each call, so a change of language takes effect at the next lookup.
    return CatalogueText(entry, nLanguageIndex);
}

namespace Cat {
// Variants are in index order 0, 1, 2; fixed entries repeat one text in all three.
const TCatalogueEntry PRODUCT_NAME{{"Nuo Console", "Nuo Console", "Nuo Console"}};
const TCatalogueEntry VERSION{{"1.0", "1.0", "1.0"}};

const TCatalogueEntry MSG_0002{{"0002 - A aplicação já está sendo executada.",
                                "0002 - The application is already running.",
                                "0002 - La aplicación yá se está ejecutando."}};
// Adjacent string literals join into one variant, so this entry still has exactly three elements.
const TCatalogueEntry MSG_0018{
    {"0018 - Erro na inicialização do sistema de Logs.\rContate o administrador do sistema.",
     "0018 - ",
     "0018 - Error en la inicialización del sistema de Logs.\rPóngase en contacto con el "
     "administrador del sistema."}};
const TCatalogueEntry MSG_0020{
    {"0020 - Erro ao inicializar a Classe de Telefonia.\rContate o administrador do sistema.",
     "0020 - .",
     "0020 - Error al inicializar la Clase de Telefonía.\rPóngase en contacto con el "
     "administrador del sistema."}};
const TCatalogueEntry MSG_1001{{"1001 - O sistema gerou um log de erro!\r",
                                "1001 - The system generated a error log!\r",
                                "1001 - El sistema generó un log de error!\r"}};
const TCatalogueEntry MSG_1009{
    {"1009 - Você esta em Atendimento. É necessário finalizar estes atendimentos para fechar a "
     "Aplicação.",
     "1009 - ",
     "1009 - Usted está en Atención. Es necesario finalizar estas llamadas para cerrar la "
     "Aplicación."}};
// The text ends in two line breaks, so whatever is appended after it starts below a blank line.
const TCatalogueEntry ERRORS_FOUND_HEADER{
    {"Os seguintes erros foram encontrados: \r\n\r\n", "...", "..."}};
const TCatalogueEntry CLOSE_QUESTION{
    {"Deseja realmente fechar a aplicação, lembrando que todas as chamadas em curso serão "
     "desligadas?",
     "...", "..."}};
const TCatalogueEntry FINISHING_LOGOFF{
    {"Finalizando processos de Logoff...", "...", "Finalizando proceso de Logoff"}};
// The trailing space separates the label from a value appended directly after it.
const TCatalogueEntry STATUS_VERSION{{"Versão: ", "Version: ", "Versión: "}};
}  // namespace Cat
