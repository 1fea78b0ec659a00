// Tests of the message catalogue, the language choice and the operator message dispatch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <ostream>
#include <stdexcept>

#include "AppMessage.h"
#include "Catalogue.h"
#include "LanguageSelection.h"
#include "Log.h"
#include "Records.h"

namespace
{

// Keeps the process-wide language and configured code as a test found them.
class LanguageFixture : public ::testing::Test
{
protected:
    // Saves the two globals that the language tests overwrite, so the order in which tests run
    // cannot change their results.
    void SetUp() override
    {
        savedIndex = nLanguageIndex;
        savedCode = MyConfigInfo.sLanguage;
    }
    void TearDown() override
    {
        nLanguageIndex = savedIndex;
        MyConfigInfo.sLanguage = savedCode;
    }
    int savedIndex = 0;
    QString savedCode;
};

// ---------------------------------------------------------------------------
// Catalogue variants
// ---------------------------------------------------------------------------

struct VariantCase {
    const char *name;
    const TCatalogueEntry *entry;
    // Index 0 is Portuguese, 1 English and 2 Spanish, as the language codes below map them.
    int language;
    const char *expected;
};
// Lets gtest print a failing parameter by its name instead of raw bytes.
void PrintTo(const VariantCase &c, std::ostream *os)
{
    *os << c.name;
}

class CatalogueVariant : public LanguageFixture, public ::testing::WithParamInterface<VariantCase>
{
};

// The one-argument CatalogueText reads the global nLanguageIndex. Setting that index first checks
// that both forms return the same stored text.
TEST_P(CatalogueVariant, CurrentLanguagePicksTheStoredVariant)
{
    const VariantCase &c = GetParam();
    nLanguageIndex = c.language;
    EXPECT_EQ(CatalogueText(*c.entry), QString::fromUtf8(c.expected));
    EXPECT_EQ(CatalogueText(*c.entry, c.language), QString::fromUtf8(c.expected));
}

// The rows pin stored quirks: empty variants, CR-only and CR LF line ends kept as stored, and a
// quote split between a message and its _END half. The lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Entries, CatalogueVariant,
    ::testing::Values(
        VariantCase{"EnglishConfigError", &Cat::MSG_0005, 1, "0005 - Error Reading Config File."},
        VariantCase{"EnglishPlaceholder", &Cat::MSG_0003, 1, "0003 - ...."},
        VariantCase{"EnglishEmptySecondHalf", &Cat::MSG_0001_END, 1, ""},
        VariantCase{"SpanishEmptyHint", &Cat::UI_imgTelephonyHold_Hint, 2, ""},
        VariantCase{"PortugueseWithCarriageReturn", &Cat::MSG_0001_END, 0,
                    ").\rContate o administrador do sistema."},
        VariantCase{"PortugueseHeaderCrLf", &Cat::ERRORS_FOUND_HEADER, 0,
                    "Os seguintes erros foram encontrados: \r\n\r\n"},
        VariantCase{"QuoteEndsFirstHalf", &Cat::MSG_2001, 0,
                    "2001 - Erro ao configurar o campo \""},
        VariantCase{"QuoteStartsSecondHalf", &Cat::MSG_2001_END, 0,
                    "\".\rVerifique o valor digitado e tente novamente."},
        VariantCase{"SpanishTranslated", &Cat::MSG_0018, 2,
                    "0018 - Error en la inicialización del sistema de Logs.\rPóngase en contacto "
                    "con el administrador del sistema."},
        VariantCase{"EnglishBacktick", &Cat::MSG_4012, 1, "4012 - Cann`t open the wave file."},
        VariantCase{"EnglishPrompt", &Cat::WHERE_AM_I, 1, "WHERE AM I ?"},
        VariantCase{"SpanishSettings", &Cat::UI_lblTelephonyConfig_Caption, 2, "Configuraciones"},
        VariantCase{"SpanishDialPad", &Cat::UI_imgTelephonyDialPad_Hint, 2, "Teclado de Marcado"},
        VariantCase{"EnglishNoPlaceholder", &Cat::UI_cboTelephonyNumber_Placeholder, 1, ""},
        VariantCase{"EnglishDottedCaption", &Cat::UI_cmdTelephonyBlindTransfer_Caption, 1, "..."},
        VariantCase{"EnglishVersionLabel", &Cat::STATUS_VERSION, 1, "Version: "},
        VariantCase{"CtiPrefixSpanish", &Cat::UI_CTI_PREFIX, 2, "CTI: "},
        VariantCase{"CtiStateEnglishEmpty", &Cat::UI_CTI_STATE_RUNNING, 1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Product name and version do not vary by index, checked for all three indexes.
TEST_F(LanguageFixture, ProductNameAndVersionAreTheSameInEveryLanguage)
{
    for (int language = 0; language < 3; ++language) {
        EXPECT_EQ(CatalogueText(Cat::PRODUCT_NAME, language), QStringLiteral("Nuo Console"));
        EXPECT_EQ(CatalogueText(Cat::VERSION, language), QStringLiteral("1.0"));
    }
}

// An index past the end (3) or below zero (-1) both give the Portuguese text at index 0.
TEST_F(LanguageFixture, LanguageOutOfRangeFallsBackToPortuguese)
{
    nLanguageIndex = 3;
    EXPECT_EQ(CatalogueText(Cat::MSG_0005), CatalogueText(Cat::MSG_0005, 0));
    EXPECT_EQ(CatalogueText(Cat::MSG_0005, -1), CatalogueText(Cat::MSG_0005, 0));
}

// ---------------------------------------------------------------------------
// Every entry
// ---------------------------------------------------------------------------

TEST(CatalogueEntries, EveryEntryHasThreeValidUtf8Variants)
{
    // An empty listing would make every loop below pass without checking anything, hence the
    // assertion.
    const auto &items = CatalogueEntries();
    ASSERT_FALSE(items.empty());
    QSet<QString> names;
    for (const TCatalogueItem &item : items) {
        SCOPED_TRACE(item.sName);
        ASSERT_NE(item.pEntry, nullptr);
        // A name listed twice would check one entry twice while hiding a missing one.
        EXPECT_FALSE(names.contains(QString::fromLatin1(item.sName))) << "listed twice";
        names.insert(QString::fromLatin1(item.sName));
        for (int language = 0; language < 3; ++language) {
            // Each entry holds exactly three raw UTF-8 pointers, one per language index.
            const char *text = item.pEntry->sText[language];
            ASSERT_NE(text, nullptr) << "language " << language;
            // A broken byte sequence would not survive the round trip.
            EXPECT_EQ(QString::fromUtf8(text).toUtf8(), QByteArray(text))
                << "language " << language;
        }
        // Every text the operator sees in Portuguese is stored.
        EXPECT_STRNE(item.pEntry->sText[0], "");
    }
}

TEST(CatalogueEntries, NumberedMessagesStartWithTheirCodeInEveryLanguage)
{
    // The $ anchor excludes the _END second halves, so only whole numbered messages are counted.
    static const QRegularExpression numbered(QStringLiteral("^MSG_(\\d{4})$"));
    int count = 0;
    for (const TCatalogueItem &item : CatalogueEntries()) {
        const QRegularExpressionMatch m = numbered.match(QString::fromLatin1(item.sName));
        if (!m.hasMatch())
            continue;
        ++count;
        SCOPED_TRACE(item.sName);
        // For MSG_0005 the prefix is "0005 - ", which the text must start with in all three
        // languages.
        const QString prefix = m.captured(1) + QStringLiteral(" - ");
        for (int language = 0; language < 3; ++language)
            EXPECT_TRUE(CatalogueText(*item.pEntry, language).startsWith(prefix))
                << "language " << language << ": "
                << CatalogueText(*item.pEntry, language).toStdString();
    }
    // Pins how many numbered messages exist, so adding or removing one means updating this count.
    EXPECT_EQ(count, 79);
}

TEST(CatalogueEntries, SecondHalvesCarryNoCode)
{
    // Second halves continue a sentence, so their Portuguese text must not open with four digits
    // and a space.
    for (const TCatalogueEntry *half : {&Cat::MSG_0001_END, &Cat::MSG_0006_END, &Cat::MSG_0029_END, &Cat::MSG_2001_END})
        EXPECT_FALSE(QString::fromUtf8(half->sText[0]).contains(QRegularExpression("^\\d{4} ")));
}

// The listing is what the checks above walk, so it must hold every declared entry.
TEST(CatalogueEntries, ListingHoldsEveryDeclaredEntry)
{
    // NUO_SOURCE_DIR is joined to the path by literal concatenation. The test is skipped when the
    // sources are not found at that path.
    const QString header = QStringLiteral(NUO_SOURCE_DIR "/src/core/Catalogue.h");
    QFile file(header);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "source tree not found at " << header.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    QSet<QString> declared;
    // Collects every name declared as extern const TCatalogueEntry in the header.
    static const QRegularExpression decl(QStringLiteral("extern const TCatalogueEntry\\s+(\\w+);"));
    for (auto it = decl.globalMatch(text); it.hasNext();) declared.insert(it.next().captured(1));
    QSet<QString> listed;
    for (const TCatalogueItem &item : CatalogueEntries())
        listed.insert(QString::fromLatin1(item.sName));
    // Set equality ignores duplicates, so the size check below also catches a name listed twice.
    EXPECT_EQ(declared, listed);
    EXPECT_EQ(listed.size(), static_cast<int>(CatalogueEntries().size()));
}

// ---------------------------------------------------------------------------
// Language selection
// ---------------------------------------------------------------------------

struct LanguageCase {
    const char *name;
    // configured is the code read from the settings. kept is the code written back into
    // MyConfigInfo.sLanguage, and the last two fields are the log line ChooseLanguage prepares.
    const char *configured;
    int index;
    const char *kept;
    int level;
    const char *logText;
};
void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.name;
}

class LanguageChoiceTest : public LanguageFixture, public ::testing::WithParamInterface<LanguageCase>
{
};

// ChooseLanguage only computes the choice, while SelectLanguage applies it to the globals.
// Starting from index 2 proves that SelectLanguage overwrites the old index.
TEST_P(LanguageChoiceTest, ConfiguredCodePicksTheLanguage)
{
    const LanguageCase &c = GetParam();
    const TLanguageChoice choice = ChooseLanguage(QString::fromUtf8(c.configured));
    EXPECT_EQ(choice.nIndex, c.index);
    EXPECT_EQ(choice.sLanguage, QString::fromUtf8(c.kept));
    EXPECT_EQ(choice.nLogLevel, c.level);
    EXPECT_EQ(choice.sLogText, QString::fromUtf8(c.logText));

    nLanguageIndex = 2;
    MyConfigInfo.sLanguage = QString::fromUtf8(c.configured);
    ASSERT_TRUE(SelectLanguage());
    EXPECT_EQ(nLanguageIndex, c.index);
    EXPECT_EQ(MyConfigInfo.sLanguage, QString::fromUtf8(c.kept));
    // GetLanguage returns the current index whatever its argument, checked here with 0 and 7.
    EXPECT_EQ(::LanguageSelection::GetLanguage(0), c.index);
    EXPECT_EQ(::LanguageSelection::GetLanguage(7), c.index);
}

constexpr const char *kUnknown = "Error Reading Config Language, Set Default to BR.";

// Codes match only exactly and case-sensitively: lower case, a leading blank, empty or other codes
// fall back to index 0. The kept code is then replaced by "BR".
INSTANTIATE_TEST_SUITE_P(
    Codes, LanguageChoiceTest,
    ::testing::Values(
        LanguageCase{"Portuguese", "BR", 0, "BR", LOG_VERBOSE, "Set Default Language to BR."},
        LanguageCase{"English", "US", 1, "US", LOG_VERBOSE, "Set Default Language to US."},
        LanguageCase{"Spanish", "ES", 2, "ES", LOG_VERBOSE, "Set Default Language to ES."},
        LanguageCase{"LowerCaseIsUnknown", "br", 0, "BR", LOG_WARNING, kUnknown},
        LanguageCase{"LowerCaseEnglishIsUnknown", "us", 0, "BR", LOG_WARNING, kUnknown},
        LanguageCase{"Empty", "", 0, "BR", LOG_WARNING, kUnknown},
        LanguageCase{"Blanks", " US", 0, "BR", LOG_WARNING, kUnknown},
        LanguageCase{"OtherCode", "PT", 0, "BR", LOG_WARNING, kUnknown}),
    [](const auto &info) { return std::string(info.param.name); });

// CatalogueText without an index follows each new selection. "br" is unknown, so the text returns
// to Portuguese.
TEST_F(LanguageFixture, SelectedLanguageReachesTheMessages)
{
    MyConfigInfo.sLanguage = QStringLiteral("US");
    ASSERT_TRUE(SelectLanguage());
    EXPECT_EQ(CatalogueText(Cat::MSG_0005), QStringLiteral("0005 - Error Reading Config File."));
    EXPECT_EQ(CatalogueText(Cat::MSG_0003), QStringLiteral("0003 - ...."));

    MyConfigInfo.sLanguage = QStringLiteral("br");
    ASSERT_TRUE(SelectLanguage());
    EXPECT_EQ(CatalogueText(Cat::MSG_0005),
              QString::fromUtf8("0005 - Erro ao ler o arquivo de configuração.\rContate o "
                                "administrador do sistema."));
}

// The choice is recorded on the VALIDATE channel: a warning for an unknown
// code, a verbose line for a known one.
TEST_F(LanguageFixture, ChoiceIsLoggedUnderValidateCreate)
{
    // The log is written under the program folder, which is pointed at a scratch folder. The
    // running flag and verbosity are raised for the test and restored by hand afterwards, since
    // the fixture keeps only the language.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString savedAppPath = MyAppInfo.sAppFilePath;
    const bool savedRunning = MyAppInfo.bIsRunning;
    const int savedVerbose = MyConfigInfo.nLogVerbose;
    MyAppInfo.sAppFilePath = dir.path() + "/";
    MyAppInfo.bIsRunning = true;
    MyConfigInfo.nLogVerbose = 99;
    ASSERT_TRUE(StartLogging());

    MyConfigInfo.sLanguage = QStringLiteral("br");
    EXPECT_TRUE(SelectLanguage());
    MyConfigInfo.sLanguage = QStringLiteral("US");
    EXPECT_TRUE(SelectLanguage());
    // Waits for the log to go idle before stopping, so both lines are in the file when it is read.
    EXPECT_TRUE(WaitLogIdle(10000));
    StopLogging();
    MyAppInfo.sAppFilePath = savedAppPath;
    MyAppInfo.bIsRunning = savedRunning;
    MyConfigInfo.nLogVerbose = savedVerbose;

    const QStringList files =
        QDir(dir.path() + "/Log").entryList({QStringLiteral("VALIDATE_*.log")}, QDir::Files);
    // Both selections must land in the same single VALIDATE file.
    ASSERT_EQ(files.size(), 1);
    QFile file(dir.path() + "/Log/" + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Lines end in CR LF. The verbose line must come after the warning, matching the order of the
    // two selections.
    const int warning = text.indexOf(
        "] WARNING[001] TValidate.Create: Error Reading Config Language, Set Default to BR.\r\n");
    const int verbose =
        text.indexOf("] VERBOSE[003] TValidate.Create: Set Default Language to US.\r\n");
    EXPECT_GE(warning, 0) << text.constData();
    EXPECT_GT(verbose, warning) << text.constData();
}

// ---------------------------------------------------------------------------
// Operator messages
// ---------------------------------------------------------------------------

class FakePresenter : public IMessagePresenter
{
public:
    // Counts and records every box before deciding. With fail set it throws after counting, so the
    // failure path can be seen to have reached the presenter.
    int showMessageBox(int kind, const QString &caption, const QString &text) override
    {
        ++boxes;
        lastKind = kind;
        lastCaption = caption;
        lastText = text;
        if (fail)
            throw std::runtime_error("no display");
        return answer;
    }
    int showChoiceDialog(const QString &, const QString &, const QStringList &) override
    {
        ++choices;
        return 1;
    }
    void showPlainBox(const QString &) override { ++plains; }

    int answer = ID_OK;
    bool fail = false;
    int boxes = 0;
    int choices = 0;
    int plains = 0;
    int lastKind = -1;
    QString lastCaption;
    QString lastText;
};

// Runs the action with stderr sent to a file; returns what was written.
QByteArray CaptureStderr(const std::function<void()> &action)
{
    // If no temporary file can be opened, a marker text is returned instead of the output.
    QTemporaryFile sink;
    if (!sink.open())
        return "<no temporary file>";
    // Flushes first so that output buffered before the action does not end up in the capture.
    std::fflush(stderr);
    // Keeps a copy of the real stderr descriptor, then points descriptor 2 at the temporary file.
    const int saved = dup(STDERR_FILENO);
    dup2(sink.handle(), STDERR_FILENO);
    action();
    // Flushes again before restoring, so text the action buffered still goes to the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The writes moved through the descriptor, so the file is rewound before reading from its
    // start.
    sink.seek(0);
    return sink.readAll();
}

class AppMessageTest : public LanguageFixture
{
protected:
    // Clears both switches so the outer environment cannot turn on echo or non-interactive
    // answers, then routes every message to the fake presenter. TearDown undoes this in reverse
    // order.
    void SetUp() override
    {
        LanguageFixture::SetUp();
        savedEcho = qgetenv("NUOCONSOLE_MESSAGE_ECHO");
        savedNonInteractive = qgetenv("NUOCONSOLE_NONINTERACTIVE");
        qunsetenv("NUOCONSOLE_MESSAGE_ECHO");
        qunsetenv("NUOCONSOLE_NONINTERACTIVE");
        SetMessagePresenter(&presenter);
    }
    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        restore("NUOCONSOLE_MESSAGE_ECHO", savedEcho);
        restore("NUOCONSOLE_NONINTERACTIVE", savedNonInteractive);
        LanguageFixture::TearDown();
    }
    static void restore(const char *name, const QByteArray &value)
    {
        // A null value means the variable was unset before, so it is unset again rather than set
        // to empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    FakePresenter presenter;
    QByteArray savedEcho;
    QByteArray savedNonInteractive;
};

// The pressed button comes back unchanged: 6 for yes and 7 for no. The yes/no kind reaches the
// presenter as 3.
TEST_F(AppMessageTest, YesNoQuestionReturnsTheButtonPressed)
{
    presenter.answer = ID_YES;
    EXPECT_EQ(ShowAppMessage(MSGKIND_YESNO, CatalogueText(Cat::CLOSE_QUESTION)), 6);
    presenter.answer = ID_NO;
    EXPECT_EQ(ShowAppMessage(MSGKIND_YESNO, CatalogueText(Cat::CLOSE_QUESTION)), 7);
    EXPECT_EQ(presenter.boxes, 2);
    EXPECT_EQ(presenter.lastKind, 3);
    EXPECT_EQ(presenter.lastText, CatalogueText(Cat::CLOSE_QUESTION));
}

// The caption is the product name even with Spanish selected, while the text follows the language.
TEST_F(AppMessageTest, BoxIsCaptionedWithTheProductName)
{
    nLanguageIndex = 2;
    ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1002));
    EXPECT_EQ(presenter.lastCaption, QStringLiteral("Nuo Console"));
    EXPECT_EQ(presenter.lastText,
              QString::fromUtf8("1002 - Debe estar conectado para hacer una llamada."));
}

// Kinds outside the known set (5, -1) return 0 without a box and without an echo, even with echo
// on. A presenter that throws also yields 0 after its single call, without the exception escaping.
TEST_F(AppMessageTest, UnknownKindOrFailureGivesZero)
{
    qputenv("NUOCONSOLE_MESSAGE_ECHO", "1");
    QByteArray written = CaptureStderr([] { EXPECT_EQ(ShowAppMessage(5, "x"), 0); });
    EXPECT_EQ(presenter.boxes, 0);
    EXPECT_TRUE(written.isEmpty()) << written.constData();
    EXPECT_EQ(ShowAppMessage(-1, "x"), 0);

    presenter.fail = true;
    CaptureStderr([] { EXPECT_EQ(ShowAppMessage(MSGKIND_ERROR, "x"), 0); });
    EXPECT_EQ(presenter.boxes, 1);
}

// The echo is "MSG", the kind's word and the text, with CR and LF written as \r and \n so each
// message stays on one stderr line.
TEST_F(AppMessageTest, EchoWritesOneLineWithVisibleLineBreaks)
{
    qputenv("NUOCONSOLE_MESSAGE_ECHO", "1");
    presenter.answer = ID_OK;
    const QByteArray written = CaptureStderr(
        [] { EXPECT_EQ(ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0003, 0)), ID_OK); });
    EXPECT_EQ(written, QByteArray("MSG error 0003 - Nenhum dispositivo de audio foi "
                                  "encontrado.\\rContate o administrador do sistema.\n"));

    const QByteArray header = CaptureStderr(
        [] { ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::ERRORS_FOUND_HEADER, 0)); });
    EXPECT_EQ(header, QByteArray("MSG error Os seguintes erros foram encontrados: \\r\\n\\r\\n\n"));
}

// Without the echo switch nothing is written to stderr, but the box is still shown.
TEST_F(AppMessageTest, NoEchoWithoutTheSwitch)
{
    const QByteArray written = CaptureStderr([] { ShowAppMessage(MSGKIND_INFO, "quiet"); });
    EXPECT_TRUE(written.isEmpty()) << written.constData();
    EXPECT_EQ(presenter.boxes, 1);
}

// In non-interactive mode each kind answers its first button (OK or YES) after the echo and never
// asks the presenter. The choice dialog likewise returns 0 without showing anything.
TEST_F(AppMessageTest, NonInteractiveAnswersTheFirstButtonAfterTheEcho)
{
    qputenv("NUOCONSOLE_NONINTERACTIVE", "1");
    qputenv("NUOCONSOLE_MESSAGE_ECHO", "1");
    presenter.answer = ID_NO;  // never asked
    struct {
        int kind;
        int button;
        const char *word;
    } const cases[] = {
        {MSGKIND_INFO, ID_OK, "info"},
        {MSGKIND_ERROR, ID_OK, "error"},
        {MSGKIND_YESNOCANCEL, ID_YES, "yesnocancel"},
        {MSGKIND_YESNO, ID_YES, "yesno"},
        {MSGKIND_OKCANCEL, ID_OK, "okcancel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        int result = -1;
        const QByteArray written =
            CaptureStderr([&] { result = ShowAppMessage(c.kind, QStringLiteral("t")); });
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(written, QByteArray("MSG ") + c.word + " t\n");
    }
    EXPECT_EQ(presenter.boxes, 0);

    int chosen = -1;
    CaptureStderr([&] {
        chosen = ShowChoiceDialog(CatalogueText(Cat::PRODUCT_NAME), CatalogueText(Cat::WHERE_AM_I),
                                  {QStringLiteral("main"), QStringLiteral("alt")});
    });
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(presenter.choices, 0);
}

}  // namespace
