// m712-protocol: the test protocol of one transformer from its nameplate and the instruments' data
// files, for the office, a terminal or a cron job.
#include "instruments/datafiles.h"
#include "instruments/officetool.h"
#include "instruments/protocolparts.h"
#include "protocol/protocol.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <utility>

namespace {

using instruments::Dashed;
using instruments::Print;
using instruments::TExit;

using TFailure = instruments::TToolFailure;

// Printed as it stands by --help in place of the parser's generated help, so it must be edited by
// hand whenever an option in TOptions or an exit code in TExit changes.
const QString HelpText = QStringLiteral(
    "Использование: m712-protocol --nameplate ФАЙЛ [--d5 ФАЙЛ] [--r5 ФАЙЛ] -o ФАЙЛ.pdf\n"
    "                             [--number НОМЕР] [--place МЕСТО] [--operator ФИО]\n"
    "                             [--date ДАТА] [--test-date ДАТА] [другие поля шапки]\n"
    "\n"
    "Составляет протокол испытаний силового трансформатора (PDF) по его паспортным данным\n"
    "и файлам данных M712 (.d5) и M712R (.r5). Нужен хотя бы один из файлов данных.\n"
    "\n"
    "Параметры:\n"
    "  --nameplate ФАЙЛ  паспорт трансформатора: файл паспорта (JSON) или файл\n"
    "                    имитатора вида «ключ = значение» (.txt)\n"
    "  --d5 ФАЙЛ         файл данных M712\n"
    "  --r5 ФАЙЛ         файл сопротивлений M712R\n"
    "  -o, --output ФАЙЛ протокол, который будет записан (заменяет существующий)\n"
    "  --number НОМЕР    номер протокола\n"
    "  --place МЕСТО     место испытаний\n"
    "  --operator ФИО    кто провёл испытания\n"
    "  --test-date ДАТА  дата испытаний, ДД.ММ.ГГГГ (по умолчанию не указана)\n"
    "  --date ДАТА       дата протокола, ДД.ММ.ГГГГ [ЧЧ:ММ] (по умолчанию сейчас)\n"
    "  --customer ТЕКСТ  заказчик\n"
    "  --object ТЕКСТ    объект\n"
    "  --maker ТЕКСТ     изготовитель трансформатора\n"
    "  --year ГОД        год выпуска трансформатора\n"
    "  --ambient ТЕКСТ   температура окружающего воздуха, °C\n"
    "  --humidity ТЕКСТ  относительная влажность воздуха, %\n"
    "  --test-set-verification ТЕКСТ  поверка M712: дата, № свидетельства\n"
    "  --meter-verification ТЕКСТ     поверка M712R: дата, № свидетельства\n"
    "  -h, --help        эта справка\n"
    "  -v, --version     версия программы\n"
    "\n"
    "Коды завершения: 0 протокол записан; 1 ошибка в параметрах; 2 файл не найден или не\n"
    "читается; 3 файл повреждён; 4 файл данных другого прибора (.d5 вместо .r5 или наоборот);\n"
    "5 ошибка при записи протокола. При ошибке файл протокола не создаётся.\n");

// Every failure leaves through here under the tool's name; the int that instruments::Fail returns
// is what main passes back as the exit status.
int Fail(const TFailure& failure)
{
    return instruments::Fail(QStringLiteral("m712-protocol"), failure);
}

// Failures from the shared readers come in their own type and are converted with ToolFailure, then
// leave the same way.
int Fail(const instruments::TFailure& failure)
{
    return Fail(instruments::ToolFailure(failure));
}

// Command-line errors carry the Usage code and a second line pointing at --help, so "не указан
// файл протокола (-o)" is followed by the help hint.
int UsageError(const QString& message)
{
    return Fail({TExit::Usage, message + QStringLiteral("\nСправка: m712-protocol --help")});
}

// Declared once and shared by the registration in main and by the checks, because parser.isSet and
// parser.value look options up by these same objects. Every option except Help and Version takes a
// value; the value names would only appear in generated help, which the tool does not print.
struct TOptions
{
    QCommandLineOption Nameplate{QStringLiteral("nameplate"), {}, QStringLiteral("file")};
    QCommandLineOption TestSet{QStringLiteral("d5"), {}, QStringLiteral("file")};
    QCommandLineOption Meter{QStringLiteral("r5"), {}, QStringLiteral("file")};
    QCommandLineOption Output{{QStringLiteral("o"), QStringLiteral("output")}, {}, QStringLiteral("file")};
    QCommandLineOption Number{QStringLiteral("number"), {}, QStringLiteral("text")};
    QCommandLineOption Place{QStringLiteral("place"), {}, QStringLiteral("text")};
    QCommandLineOption Operator{QStringLiteral("operator"), {}, QStringLiteral("text")};
    QCommandLineOption Date{QStringLiteral("date"), {}, QStringLiteral("date")};
    QCommandLineOption TestDate{QStringLiteral("test-date"), {}, QStringLiteral("date")};
    QCommandLineOption Customer{QStringLiteral("customer"), {}, QStringLiteral("text")};
    QCommandLineOption Object{QStringLiteral("object"), {}, QStringLiteral("text")};
    QCommandLineOption Maker{QStringLiteral("maker"), {}, QStringLiteral("text")};
    QCommandLineOption Year{QStringLiteral("year"), {}, QStringLiteral("text")};
    QCommandLineOption Ambient{QStringLiteral("ambient"), {}, QStringLiteral("text")};
    QCommandLineOption Humidity{QStringLiteral("humidity"), {}, QStringLiteral("text")};
    QCommandLineOption TestSetVerification{QStringLiteral("test-set-verification"), {}, QStringLiteral("text")};
    QCommandLineOption MeterVerification{QStringLiteral("meter-verification"), {}, QStringLiteral("text")};
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")}};
};

// Two paths name the same file when both exist and resolve to one canonical path, which follows
// symlinks and "..". If either is missing, its canonical path is empty, so absolute paths are
// compared instead: "p.pdf" and "/home/u/p.pdf", run from /home/u, still match.
bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() ? first.canonicalFilePath() == second.canonicalFilePath()
                                             : first.absoluteFilePath() == second.absoluteFilePath();
}

// "14.03.2026", "14.03.2026 10:42", or ISO "2026-03-14"; invalid for anything else.
QDateTime ParseDate(const QString& text)
{
    // Formats are tried in order, and the first that parses the whole trimmed text wins. A
    // date-only format leaves the time at midnight, which the --test-date check relies on. For
    // example, "2026-03-14 10:42" fails the first three formats and matches the fourth.
    for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd.MM.yyyy HH:mm"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime when = QDateTime::fromString(text.trimmed(), format);
        if (when.isValid())
            return when;
    }
    return {};
}

// Why the command line cannot be carried out; empty when it can.
QString CheckCommandLine(QCommandLineParser& parser, const TOptions& o)
{
    // Parsing happens here rather than in main, so every parse error becomes a usage message. An
    // unknown option is named on its own; other errors, such as an option given without its value,
    // use the parser's text.
    if (!parser.parse(QCoreApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        return unknown.isEmpty() ? QStringLiteral("ошибка в параметрах: ") + parser.errorText()
                                 : QStringLiteral("неизвестный параметр «%1»").arg(unknown.first());
    }
    // Help and version skip every later check, so "--help" alone is accepted although it names no
    // files. Otherwise the first problem found is returned, in this order: duplicates, lengths,
    // dates, stray arguments, required inputs, output. An option that is not given has an empty
    // value and so can never be too long.
    if (parser.isSet(o.Help) || parser.isSet(o.Version))
        return {};
    // A second value would silently win over the first: the user meant one of them.
    for (const QCommandLineOption* option : {&o.Nameplate, &o.TestSet, &o.Meter, &o.Output, &o.Number, &o.Place,
                                             &o.Operator, &o.Date, &o.TestDate, &o.Customer, &o.Object, &o.Maker,
                                             &o.Year, &o.Ambient, &o.Humidity, &o.TestSetVerification,
                                             &o.MeterVerification})
        if (parser.values(*option).size() > 1)
            return QStringLiteral("параметр «%1» указан дважды").arg(Dashed(*option));
    // What the page holds: a longer text would run off it or over the footer.
    for (const auto& [option, most] :
         {std::pair{&o.Number, protocol::MaxNumberLength}, std::pair{&o.Place, protocol::MaxPlaceLength},
          std::pair{&o.Operator, protocol::MaxOperatorLength}, std::pair{&o.Customer, protocol::MaxPlaceLength},
          std::pair{&o.Object, protocol::MaxPlaceLength}, std::pair{&o.Maker, protocol::MaxPlateTextLength},
          std::pair{&o.Year, protocol::MaxShortTextLength}, std::pair{&o.Ambient, protocol::MaxShortTextLength},
          std::pair{&o.Humidity, protocol::MaxShortTextLength},
          std::pair{&o.TestSetVerification, protocol::MaxPlaceLength},
          std::pair{&o.MeterVerification, protocol::MaxPlaceLength}})
        if (parser.value(*option).size() > most)
            return QStringLiteral("«%1» длиннее %2 знаков").arg(Dashed(*option)).arg(most);
    // Only dates actually given are checked, so an absent one defaults later instead of failing.
    // The hint offers the time form only for --date.
    for (const QCommandLineOption* option : {&o.Date, &o.TestDate})
        if (parser.isSet(*option) && !ParseDate(parser.value(*option)).isValid())
            return QStringLiteral("неверная дата «%1» в «%2»: нужна ДД.ММ.ГГГГ%3")
                .arg(parser.value(*option), Dashed(*option),
                     option == &o.Date ? QStringLiteral(" или ДД.ММ.ГГГГ ЧЧ:ММ") : QString());
    // Runs after the format check, so the value is known to parse. "14.03.2026 10:42" parses, but
    // its time is not midnight, so it is refused here.
    if (parser.isSet(o.TestDate) && ParseDate(parser.value(o.TestDate)).time() != QTime(0, 0))
        return QStringLiteral("«--test-date»: только дата, ДД.ММ.ГГГГ");
    // Checked before the required inputs, so a data file name typed without --d5 is reported as an
    // extra argument, not as a missing data file.
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("лишний аргумент «%1»").arg(parser.positionalArguments().first());
    if (!parser.isSet(o.Nameplate))
        return QStringLiteral("не указан файл паспорта трансформатора (--nameplate)");
    // Either data file alone is enough; the one not given reaches AddInstruments as a null
    // pointer.
    if (!parser.isSet(o.TestSet) && !parser.isSet(o.Meter))
        return QStringLiteral("не указан ни файл данных M712 (--d5), ни файл сопротивлений M712R (--r5)");
    const QString output = parser.value(o.Output);
    // An empty value covers both a missing -o and -o "".
    if (output.isEmpty())
        return QStringLiteral("не указан файл протокола (-o)");
    // A slip of the keyboard must not replace a data file by its own protocol.
    for (const QCommandLineOption* input : {&o.Nameplate, &o.TestSet, &o.Meter})
        if (parser.isSet(*input) && SameFile(parser.value(*input), output))
            return QStringLiteral("файл протокола «%1» — это входной файл").arg(output);
    // Empty means the command line may be carried out; main still looks at Help and Version before
    // making a protocol.
    return {};
}

// Joins an optional detail onto a message: "" stays "", while "disk full" becomes ": disk full". A
// failure without detail therefore ends right after the quoted file name instead of with a
// dangling colon.
QString Reason(const QString& reason)
{
    return reason.isEmpty() ? reason : QStringLiteral(": ") + reason;
}

// The protocol of the given files; every input is read before anything is written.
int MakeProtocol(const QCommandLineParser& parser, const TOptions& o)
{
    // Inputs are read in order: nameplate, then .d5, then .r5. The first failure ends the run with
    // that reader's exit code, so nothing is written unless every given file was read.
    const auto nameplate = instruments::ReadNameplate(parser.value(o.Nameplate));
    if (!nameplate.Value)
        return Fail(nameplate.Failure);
    instruments::TRead<testset::TResults> testSet;
    // The assignment inside the condition keeps the read result. When --d5 is absent, testSet
    // stays empty and its pointer below becomes null.
    if (parser.isSet(o.TestSet) && !(testSet = instruments::ReadTestSetFile(parser.value(o.TestSet))).Value)
        return Fail(testSet.Failure);
    instruments::TRead<meter::TResistanceTable> meterFile;
    if (parser.isSet(o.Meter) && !(meterFile = instruments::ReadMeterFile(parser.value(o.Meter))).Value)
        return Fail(meterFile.Failure);

    protocol::TProtocol p;
    // Filled by position: number, protocol date, place, operator and an empty last field. The date
    // defaults to the moment of the run; when --date is given, CheckCommandLine has already proved
    // that ParseDate succeeds on it.
    p.Header = {parser.value(o.Number),
                parser.isSet(o.Date) ? ParseDate(parser.value(o.Date)) : QDateTime::currentDateTime(),
                parser.value(o.Place), parser.value(o.Operator), {}};
    // Without --test-date the header's test date is left untouched.
    if (parser.isSet(o.TestDate))
        p.Header.TestDate = ParseDate(parser.value(o.TestDate)).date();
    p.Header.Customer = parser.value(o.Customer);
    p.Header.Object = parser.value(o.Object);
    p.Header.Maker = parser.value(o.Maker);
    p.Header.Year = parser.value(o.Year);
    p.Header.AmbientTemperature = parser.value(o.Ambient);
    p.Header.Humidity = parser.value(o.Humidity);
    p.Nameplate = *nameplate.Value;
    instruments::TInstrumentData data;
    // The pointers refer to the local optionals, which outlive both AddInstruments and
    // SaveProtocol because both are called within this function.
    data.TestSet = testSet.Value ? &*testSet.Value : nullptr;
    data.Meter = meterFile.Value ? &*meterFile.Value : nullptr;
    data.TestSetVerification = parser.value(o.TestSetVerification);
    data.MeterVerification = parser.value(o.MeterVerification);
    // AddInstruments receives p with its header and nameplate already filled in.
    instruments::AddInstruments(p, data);
    const QString output = parser.value(o.Output);
    const protocol::TSaveResult saved = protocol::SaveProtocol(output, p);
    if (!saved.Error.isEmpty())
        return Fail({TExit::Unwritable, QStringLiteral("%1 «%2»%3").arg(saved.Error, output, Reason(saved.Reason))});
    return int(TExit::Done);
}

// The tool speaks for itself: Qt's notes on the platform (no runtime folder in a cron job, say)
// would only bury its one line; anything graver still reaches the standard error.
void QuietNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        Print(stderr, message);
}

} // namespace

// Sets up a headless Qt application, validates the command line, then either prints help or
// version or builds and writes the protocol. Every return value is one of the TExit codes.
int main(int argc, char** argv)
{
#ifndef Q_OS_WIN
    // The tool shows no window, so it needs no display: a terminal, an ssh session or a cron job will
    // do, even one whose DISPLAY names a server that is gone. Windows always has its own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Installed before QGuiApplication exists, so notes printed while the platform plugin starts
    // are filtered too.
    qInstallMessageHandler(QuietNotes);
    QGuiApplication app(argc, argv); // the protocol's fonts
    QCoreApplication::setApplicationName(QStringLiteral("m712-protocol"));
    // M712_VERSION must expand to a string literal, because QStringLiteral wraps it here and again
    // for --version.
    QCoreApplication::setApplicationVersion(QStringLiteral(M712_VERSION));

    TOptions options;
    QCommandLineParser parser;
    // Every option must be registered before CheckCommandLine parses, or it would be reported as
    // unknown. Help and Version are added as plain options, so the parser never prints anything
    // itself.
    parser.addOptions({options.Nameplate, options.TestSet, options.Meter, options.Output, options.Number,
                       options.Place, options.Operator, options.Date, options.TestDate, options.Customer,
                       options.Object, options.Maker, options.Year, options.Ambient, options.Humidity,
                       options.TestSetVerification, options.MeterVerification, options.Help, options.Version});
    // All checks happen here, so an error beats --help: "--help --bogus" exits with Usage.
    if (const QString error = CheckCommandLine(parser, options); !error.isEmpty())
        return UsageError(error);
    // With both -h and -v given, only the help is printed.
    if (parser.isSet(options.Help)) {
        Print(stdout, HelpText);
        return int(TExit::Done);
    }
    if (parser.isSet(options.Version)) {
        Print(stdout, QStringLiteral("m712-protocol %1").arg(QStringLiteral(M712_VERSION)));
        return int(TExit::Done);
    }
    return MakeProtocol(parser, options);
}
