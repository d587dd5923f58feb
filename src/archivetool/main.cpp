// m712-archive: the test archive both programs keep, from a terminal, the office or a script:
// importing existing data files, listing and searching transformers, a history or a test as JSON,
// a stored test's files back out, the archive's integrity check, and the archive shared through
// the utility's PostgreSQL server.
#include "compare.h"
#include "showjson.h"

#include "archive/archive.h"
#include "archive/location.h"
#include "instruments/datafiles.h"
#include "instruments/officetool.h"
#include "server/serverschema.h"
#include "server/sync.h"
#include "shell/regularfile.h"
#include "testobject/nameplatefile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using instruments::Dashed;
using instruments::Print;
using instruments::TExit;

using TFailure = instruments::TToolFailure;

// Printed as is for --help. It describes the commands and options that Commands and TOptions
// define, and the exit codes of TExit, so all of them change together.
const QString HelpText = QStringLiteral(
    "Использование: m712-archive [--archive ФАЙЛ] КОМАНДА [АРГУМЕНТЫ]\n"
    "\n"
    "Архив испытаний трансформаторов, общий для M712 и M712R.\n"
    "\n"
    "Команды:\n"
    "  import ФАЙЛ --nameplate ФАЙЛ --date ДАТА [--serial НОМЕР] [--maker ТЕКСТ]\n"
    "         [--operator ФИО] [--place МЕСТО] [--note ТЕКСТ] [--factory]\n"
    "         [--instrument ТЕКСТ]"
    " [--winding °C] [--ambient °C] [--replaces UUID]\n"
    "                    сохранить в архив файл данных M712 (.d5) или M712R (.r5)\n"
    "  list              все трансформаторы: UUID, заводской номер, тип, изготовитель,\n"
    "                    место, число испытаний, последнее испытание (через табуляцию)\n"
    "  search ТЕКСТ      трансформаторы, у которых номер, тип или место содержат ТЕКСТ\n"
    "  show ID           историю трансформатора (ID: его UUID или заводской номер)\n"
    "                    или одно испытание (ID: его UUID) в виде JSON\n"
    "  export UUID -o ПАПКА  файл данных испытания и его паспорт (.tpj) в ПАПКУ\n"
    "  compare ID [--json]  испытание (ID: его UUID) или последние испытания трансформатора\n"
    "                    (ID: его UUID или заводской номер) в сравнении с заводским и\n"
    "                    предыдущим испытаниями; --json: в виде JSON\n"
    "  check             проверить целостность архива\n"
    "  server-init       создать или обновить общий архив на сервере PostgreSQL и роли\n"
    "                    m712_crew (чтение и добавление) и m712_viewer (только чтение);\n"
    "                    выполняет администратор сервера\n"
    "  sync [--serial НОМЕР ... | --place ТЕКСТ | --all]  синхронизировать архив с\n"
    "                    сервером: отправить испытания, которых на сервере нет, и получить\n"
    "                    испытания трансформаторов этого архива (или с указанными номерами,\n"
    "                    или испытанных в месте, содержащем ТЕКСТ, или все)\n"
    "\n"
    "Параметры:\n"
    "  --archive ФАЙЛ    архив (по умолчанию переменная M712_ARCHIVE или\n"
    "                    m712/archive.sqlite в папке данных пользователя)\n"
    "  --nameplate ФАЙЛ  паспорт трансформатора: файл паспорта (JSON) или файл\n"
    "                    имитатора вида «ключ = значение» (.txt)\n"
    "  --date ДАТА       дата испытания: ДД.ММ.ГГГГ [ЧЧ:ММ] или ГГГГ-ММ-ДДTЧЧ:ММ[+ЧЧ:ММ]\n"
    "  --serial НОМЕР    заводской номер, если в паспорте его нет или он другой\n"
    "  --maker ТЕКСТ     изготовитель трансформатора\n"
    "  --operator ФИО    кто провёл испытание\n"
    "  --place МЕСТО     место испытания (sync: трансформаторы, у которых место\n"
    "                    хотя бы одного испытания содержит МЕСТО, без учёта регистра)\n"
    "  --note ТЕКСТ      примечание\n"
    "  --factory         заводское испытание\n"
    "  --instrument ТЕКСТ  прибор (наименование, номер)\n"
    "  --winding °C      температура обмоток\n"
    "  --ambient °C      температура окружающего воздуха\n"
    "  --replaces UUID   испытание, которое исправляет это\n"
    "  --host АДРЕС      сервер PostgreSQL (server-init, sync)\n"
    "  --port ПОРТ       его порт\n"
    "  --dbname ИМЯ      база данных на нём\n"
    "  --user ИМЯ        пользователь; пароль берётся из PGPASSWORD или ~/.pgpass\n"
    "  --service ИМЯ     служба из pg_service.conf вместо адреса (или переменная PGSERVICE)\n"
    "  --no-tls          без шифрования (только в доверенной местной сети)\n"
    "  --all             sync: испытания всех трансформаторов сервера\n"
    "  -o, --output ПАПКА  куда записать файлы (export)\n"
    "  -h, --help        эта справка\n"
    "  -v, --version     версия программы\n"
    "\n"
    "Коды завершения: 0 выполнено; 1 ошибка в параметрах; 2 файл или архив не найден или не\n"
    "читается; 3 файл или архив повреждён (check: найдены ошибки); 5 сохранить или записать\n"
    "не удалось (архив только для чтения, нет места на диске; sync: у пользователя нет права\n"
    "добавлять испытания на сервер); 6 такого испытания или трансформатора в архиве нет;\n"
    "7 сервер недоступен, отказал или это не архив M712 (ничего не записано).\n");

// Counted in QString units (UTF-16), per value. MaxNoteLength applies only to --note;
// MaxTextLength applies to the other text options listed in CheckCommandLine.
constexpr int MaxTextLength = 200;
constexpr int MaxNoteLength = 2000;

// Prints the failure under the tool's name and returns its exit code for main to return.
int Fail(const TFailure& failure)
{
    return instruments::Fail(QStringLiteral("m712-archive"), failure);
}

// Turns a reader's failure, such as a bad nameplate or data file, into the tool's exit code first.
int Fail(const instruments::TFailure& failure)
{
    return Fail(instruments::ToolFailure(failure));
}

// Each option is declared once here. The parser, the checks and the command table all refer to
// these objects by address, so one TOptions must live as long as they do.
struct TOptions
{
    // An option given a value name takes a value. Those without one (factory, json, no-tls, all,
    // help, version) are flags. Descriptions are left empty because HelpText is written by hand.
    QCommandLineOption Archive{QStringLiteral("archive"), {}, QStringLiteral("file")};
    QCommandLineOption Nameplate{QStringLiteral("nameplate"), {}, QStringLiteral("file")};
    QCommandLineOption Date{QStringLiteral("date"), {}, QStringLiteral("date")};
    QCommandLineOption Serial{QStringLiteral("serial"), {}, QStringLiteral("text")};
    QCommandLineOption Maker{QStringLiteral("maker"), {}, QStringLiteral("text")};
    QCommandLineOption Operator{QStringLiteral("operator"), {}, QStringLiteral("text")};
    QCommandLineOption Place{QStringLiteral("place"), {}, QStringLiteral("text")};
    QCommandLineOption Note{QStringLiteral("note"), {}, QStringLiteral("text")};
    QCommandLineOption Factory{QStringLiteral("factory")};
    QCommandLineOption Instrument{QStringLiteral("instrument"), {}, QStringLiteral("text")};
    QCommandLineOption Winding{QStringLiteral("winding"), {}, QStringLiteral("number")};
    QCommandLineOption Ambient{QStringLiteral("ambient"), {}, QStringLiteral("number")};
    QCommandLineOption Replaces{QStringLiteral("replaces"), {}, QStringLiteral("uuid")};
    QCommandLineOption Output{{QStringLiteral("o"), QStringLiteral("output")}, {}, QStringLiteral("folder")};
    QCommandLineOption Json{QStringLiteral("json")};
    QCommandLineOption Host{QStringLiteral("host"), {}, QStringLiteral("host")};
    QCommandLineOption Port{QStringLiteral("port"), {}, QStringLiteral("port")};
    QCommandLineOption Dbname{QStringLiteral("dbname"), {}, QStringLiteral("name")};
    QCommandLineOption User{QStringLiteral("user"), {}, QStringLiteral("name")};
    QCommandLineOption Service{QStringLiteral("service"), {}, QStringLiteral("name")};
    QCommandLineOption NoTls{QStringLiteral("no-tls")};
    QCommandLineOption Everything{QStringLiteral("all")};
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")}};

    // The 24 options: main registers each with the parser, and CheckCommandLine walks them for
    // repeats and for options not allowed with the command. An option missing here would be
    // unknown to the parser.
    QList<const QCommandLineOption*> All() const
    {
        return {&Archive, &Nameplate, &Date,    &Serial,   &Maker,  &Operator, &Place,   &Note,
                &Factory, &Instrument, &Winding, &Ambient, &Replaces, &Output, &Json,    &Host,
                &Port,    &Dbname,   &User,    &Service, &NoTls,    &Everything, &Help,    &Version};
    }
};

// "14.03.2026", "14.03.2026 10:42", "2026-03-14", "2026-03-14 10:42", or ISO 8601 with its own offset;
// without one, the computer's local time of that day.
QDateTime ParseDate(const QString& text)
{
    // The formats are tried in order on the trimmed text. "14.03.2026" matches the first and gives
    // 00:00 local time. "14.03.2026 10:42" fails the first and matches the second.
    // "2026-03-14T10:42+03:00" matches none and falls through to ISO 8601.
    for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd.MM.yyyy HH:mm"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime when = QDateTime::fromString(text.trimmed(), format);
        if (when.isValid())
            return when;
    }
    // The result is invalid when nothing matches; CheckCommandLine refuses such a date, so Import
    // can use ParseDate without checking.
    return QDateTime::fromString(text.trimmed(), Qt::ISODate);
}

// A temperature in °C, with a point or a comma; empty when it is not one.
std::optional<double> ParseTemperature(QString text)
{
    bool ok = false;
    // A comma becomes a point, so "21,5" reads as 21.5. Bounds are inclusive: "250" is accepted
    // and "300" gives nothing.
    const double value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && value >= -70 && value <= 250 ? std::optional(value) : std::nullopt;
}

// 1 to 65535; 0 when it is not a port.
int ParsePort(const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // Both "70000" and "abc" give 0. An absent --port has an empty value, which also gives 0 in
    // ServerSettings.
    return ok && port > 0 && port <= 65535 ? port : 0;
}

// One row of the command table: the command word, its positional arguments, the options it accepts
// besides --archive, and those it needs.
struct TCommand
{
    QString Name;
    QStringList Arguments; // their names, for the message when one is missing
    QList<const QCommandLineOption*> Options;
    QList<const QCommandLineOption*> Required;
};

// Every command accepts --archive; CheckCommandLine exempts it instead of listing it in each row.
// Help and version appear in no row because they end the checks before the rows are consulted.
std::vector<TCommand> Commands(const TOptions& o)
{
    return {
        {QStringLiteral("import"),
         {QStringLiteral("файл данных")},
         {&o.Nameplate, &o.Date, &o.Serial, &o.Maker, &o.Operator, &o.Place, &o.Note, &o.Factory,
          &o.Instrument, &o.Winding, &o.Ambient, &o.Replaces},
         {&o.Nameplate, &o.Date}},
        {QStringLiteral("list"), {}, {}, {}},
        {QStringLiteral("search"), {QStringLiteral("текст")}, {}, {}},
        {QStringLiteral("show"), {QStringLiteral("UUID или заводской номер")}, {}, {}},
        {QStringLiteral("export"), {QStringLiteral("UUID испытания")}, {&o.Output}, {&o.Output}},
        {QStringLiteral("check"), {}, {}, {}},
        {QStringLiteral("compare"), {QStringLiteral("UUID или заводской номер")}, {&o.Json}, {}},
        {QStringLiteral("server-init"), {}, {&o.Host, &o.Port, &o.Dbname, &o.User, &o.Service, &o.NoTls}, {}},
        {QStringLiteral("sync"),
         {},
         {&o.Host, &o.Port, &o.Dbname, &o.User, &o.Service, &o.NoTls, &o.Serial, &o.Place, &o.Everything},
         {}},
    };
}

// Why the command line cannot be carried out; empty when it can.
QString CheckCommandLine(QCommandLineParser& parser, const TOptions& o, TCommand& command)
{
    // An unknown option is reported by name. Other parse errors, such as an option without its
    // value, are reported with the parser's own text.
    if (!parser.parse(QCoreApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        return unknown.isEmpty() ? QStringLiteral("ошибка в параметрах: ") + parser.errorText()
                                 : QStringLiteral("неизвестный параметр «%1»").arg(unknown.first());
    }
    // Help and version skip every other check, so "--help list extra" still prints the help.
    if (parser.isSet(o.Help) || parser.isSet(o.Version))
        return {};
    const QStringList words = parser.positionalArguments();
    // A second value would silently win over the first: the user meant one of them. Only sync
    // takes a list of serial numbers.
    const bool serialList = words.value(0) == QLatin1String("sync");
    // values().size() catches a repeated option that takes a value. Flags have no values, so for
    // them the count of their last name in optionNames() is used, e.g. "--all --all" counts 2.
    for (const QCommandLineOption* option : o.All())
        if (!(serialList && option == &o.Serial) &&
            (parser.values(*option).size() > 1 || parser.optionNames().count(option->names().constLast()) > 1))
            return QStringLiteral("параметр «%1» указан дважды").arg(Dashed(*option));
    if (words.isEmpty())
        return QStringLiteral("не указана команда");
    const std::vector<TCommand> commands = Commands(o);
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const TCommand& c) { return c.Name == words.first(); });
    if (found == commands.end())
        return QStringLiteral("неизвестная команда «%1»").arg(words.first());
    command = *found;
    // words.size() - 1 is the number of arguments given, and the message names the first missing
    // one. E.g. "show" alone gives 0 < 1, so it names Arguments.at(0).
    if (words.size() - 1 < command.Arguments.size())
        return QStringLiteral("команде «%1» нужен аргумент: %2")
            .arg(command.Name, command.Arguments.at(words.size() - 1));
    // The first surplus word sits right after the expected arguments. E.g. "list foo": Arguments
    // is empty, so words.at(1) is "foo".
    if (words.size() - 1 > command.Arguments.size())
        return QStringLiteral("лишний аргумент «%1»").arg(words.at(command.Arguments.size() + 1));
    // Any option set outside the command's row is refused, so a misplaced option is never silently
    // ignored.
    for (const QCommandLineOption* option : o.All())
        if (option != &o.Archive && parser.isSet(*option) && !command.Options.contains(option))
            return QStringLiteral("параметр «%1» не относится к команде «%2»")
                .arg(Dashed(*option), command.Name);
    for (const QCommandLineOption* option : command.Required)
        if (!parser.isSet(*option))
            return QStringLiteral("команде «%1» нужен параметр «%2»").arg(command.Name, Dashed(*option));
    // Each value is checked, which covers every serial number given to sync.
    for (const QCommandLineOption* option : {&o.Serial, &o.Maker, &o.Operator, &o.Place, &o.Instrument, &o.Note,
                                             &o.Host, &o.Dbname, &o.User, &o.Service})
        for (const QString& value : parser.values(*option))
            if (const int most = option == &o.Note ? MaxNoteLength : MaxTextLength; value.size() > most)
                return QStringLiteral("«%1» длиннее %2 знаков").arg(Dashed(*option)).arg(most);
    if (int(parser.isSet(o.Serial)) + int(parser.isSet(o.Place)) + int(parser.isSet(o.Everything)) > 1)
        return QStringLiteral("укажите что-то одно: «--serial», «--place» или «--all»");
    // The port is checked here, so ServerSettings can use ParsePort without handling bad input.
    if (parser.isSet(o.Port) && ParsePort(parser.value(o.Port)) == 0)
        return QStringLiteral("неверный порт «%1»: нужно число от 1 до 65535").arg(parser.value(o.Port));
    // A serial number made of spaces only, e.g. --serial " ", is refused rather than matching
    // nothing.
    if (parser.isSet(o.Serial))
        for (const QString& serial : parser.values(o.Serial))
            if (serial.trimmed().isEmpty())
                return QStringLiteral("пустой заводской номер в «--serial»");
    // An empty --place is refused only for sync; import stores whatever place it is given.
    if (command.Name == QLatin1String("sync") && parser.isSet(o.Place) && parser.value(o.Place).trimmed().isEmpty())
        return QStringLiteral("пустое место в «--place»");
    if (parser.isSet(o.Date) && !ParseDate(parser.value(o.Date)).isValid())
        return QStringLiteral(
                   "неверная дата «%1» в «--date»: нужна ДД.ММ.ГГГГ [ЧЧ:ММ] или ГГГГ-ММ-ДДTЧЧ:ММ[+ЧЧ:ММ]")
            .arg(parser.value(o.Date));
    // Both temperatures are validated here, so Import's ParseTemperature calls always yield a
    // value.
    for (const QCommandLineOption* option : {&o.Winding, &o.Ambient})
        if (parser.isSet(*option) && !ParseTemperature(parser.value(*option)))
            return QStringLiteral("неверная температура «%1» в «%2»: нужно число от −70 до 250 °C")
                .arg(parser.value(*option), Dashed(*option));
    return {};
}

// Carries out one command already accepted by CheckCommandLine. It holds references to the parser
// and options that main owns, and Run dispatches on the command name.
class TTool
{
public:
    TTool(const QCommandLineParser& parser, const TOptions& options) : FParser(parser), O(options) {}

    int Run(const TCommand& command)
    {
        // server-init works only on the server and never opens or creates a local archive.
        if (command.Name == QLatin1String("server-init"))
            return ServerInit();
        const QString path =
            FParser.isSet(O.Archive) ? FParser.value(O.Archive) : archive::DefaultArchivePath();
        // Reading commands never make an archive where there was none; a new laptop may receive
        // its first tests from the server.
        const bool writes = command.Name == QLatin1String("import") || command.Name == QLatin1String("sync");
        // Import and sync may create a missing archive; every other command stops with Missing
        // rather than create an empty one.
        if (!writes && !QFileInfo::exists(path))
            return Fail({TExit::Missing, QStringLiteral("архив «%1» не найден").arg(path)});
        archive::TArchive archive(path);
        const archive::TStatus& status = archive.Status();
        // A refused archive exits with Damaged, the code the help gives for a damaged archive or
        // file.
        if (status.Access == archive::TAccess::Refused)
            return Fail({TExit::Damaged, status.Message});
        // A read-only archive fails the writing commands with Unwritable. Reading commands print
        // the notice on stderr and carry on.
        if (status.Access == archive::TAccess::ReadOnly) {
            if (writes)
                return Fail({TExit::Unwritable, status.Message});
            Print(stderr, QStringLiteral("m712-archive: ") + status.Message);
        }
        // value(1) gives an empty string when there is no argument, which is what list passes to
        // List as its search.
        const QString argument = FParser.positionalArguments().value(1);
        if (command.Name == QLatin1String("import"))
            return Import(archive, argument);
        if (command.Name == QLatin1String("list") || command.Name == QLatin1String("search"))
            return List(archive, argument);
        if (command.Name == QLatin1String("show"))
            return Show(archive, argument);
        if (command.Name == QLatin1String("export"))
            return Export(archive, argument);
        if (command.Name == QLatin1String("compare"))
            return archivetool::Compare(archive, argument, FParser.isSet(O.Json));
        if (command.Name == QLatin1String("sync"))
            return Sync(archive);
        // Only check can reach here: CheckCommandLine accepts only names from the table, and every
        // other name returns above.
        return Check(archive);
    }

private:
    // Options not given yield empty strings and port 0. TLS stays on unless --no-tls is set.
    server::TServerSettings ServerSettings() const
    {
        server::TServerSettings settings;
        settings.Host = FParser.value(O.Host);
        settings.Port = ParsePort(FParser.value(O.Port));
        settings.Database = FParser.value(O.Dbname);
        settings.User = FParser.value(O.User);
        settings.Service = FParser.value(O.Service);
        settings.Tls = !FParser.isSet(O.NoTls);
        return settings;
    }

    int ServerInit()
    {
        const server::TInitResult result = server::ServerInit(ServerSettings());
        if (!result.Done)
            return Fail({TExit::Server, result.Message});
        Print(stdout, result.Message);
        return int(TExit::Done);
    }

    int Sync(archive::TArchive& archive)
    {
        // CheckCommandLine allows at most one of these three options, so no branch below
        // overwrites another. With none given, the request keeps its default scope.
        server::TSyncRequest request;
        if (FParser.isSet(O.Everything))
            request.Scope = server::TScope::All;
        if (FParser.isSet(O.Serial)) {
            request.Scope = server::TScope::Serials;
            request.Serials = FParser.values(O.Serial);
        }
        if (FParser.isSet(O.Place)) {
            request.Scope = server::TScope::Place;
            request.Place = FParser.value(O.Place);
        }
        const server::TSyncReport report = server::Synchronise(archive, ServerSettings(), request);
        // Done and Unwritable return here; Cancelled and Failed drop to the shared failure path
        // below.
        switch (report.Outcome) {
        case server::TSyncOutcome::Done:
            Print(stdout, QStringLiteral("Синхронизировано: ") + server::Summary(report));
            return int(TExit::Done);
        case server::TSyncOutcome::Unwritable:
            Print(stdout, server::Summary(report));
            return Fail({TExit::Unwritable, report.Message});
        case server::TSyncOutcome::Cancelled:
        case server::TSyncOutcome::Failed:
            break;
        }
        // If anything was sent or received before the failure, e.g. three tests sent before the
        // connection dropped, the summary is printed before the error.
        if (report.Sent + report.Received > 0)
            Print(stdout, server::Summary(report));
        return Fail({TExit::Server, report.Message});
    }

    int Import(archive::TArchive& archive, const QString& fileName)
    {
        // The nameplate is read before the data file, so a bad nameplate is reported first.
        const auto plate = instruments::ReadNameplate(FParser.value(O.Nameplate));
        if (!plate.Value)
            return Fail(plate.Failure);
        // The file's content says whose it is; a file of neither is refused by the test set's reader.
        const auto bytes = shell::ReadRegularFile(fileName, 4096);
        // Only a leading "712r5" picks the meter. Anything else, including a file that could not
        // be read, goes to the test set reader, which reports the problem.
        const bool meterFile = bytes && bytes->startsWith("712r5");
        const instruments::TFailure failure = meterFile ? instruments::ReadMeterFile(fileName).Failure
                                                        : instruments::ReadTestSetFile(fileName).Failure;
        // The reader's failure is reported first, in the reader's own terms. The next check covers
        // a file the reader accepted but ReadRegularFile did not return.
        if (failure.Fault != instruments::TFault::None)
            return Fail(failure);
        if (!bytes)
            return Fail({TExit::Missing, QStringLiteral("Ошибка при чтении файла «%1»").arg(fileName)});

        archive::TNewTest test;
        test.Kind = meterFile ? archive::TInstrumentKind::Meter : archive::TInstrumentKind::TestSet;
        test.Data = *bytes;
        test.Nameplate = *plate.Value;
        // --serial replaces the nameplate's serial number even when the nameplate has one.
        if (FParser.isSet(O.Serial))
            test.Nameplate.SerialNumber = FParser.value(O.Serial);
        // The archive knows a transformer by its serial number; the simulator's plates give none.
        if (test.Nameplate.SerialNumber.trimmed().isEmpty())
            return Fail({TExit::Usage,
                         QStringLiteral("в паспорте «%1» не указан заводской номер: укажите его (--serial)")
                             .arg(FParser.value(O.Nameplate))});
        test.Maker = FParser.value(O.Maker);
        test.Instrument = FParser.value(O.Instrument);
        // The date already passed CheckCommandLine, so this QDateTime is valid.
        test.Time = ParseDate(FParser.value(O.Date));
        test.Operator = FParser.value(O.Operator);
        test.Place = FParser.value(O.Place);
        test.Note = FParser.value(O.Note);
        test.Factory = FParser.isSet(O.Factory);
        test.Replaces = FParser.value(O.Replaces);
        // Temperatures are set only when given; otherwise the test keeps the TNewTest defaults.
        if (FParser.isSet(O.Winding))
            test.WindingTemperature = ParseTemperature(FParser.value(O.Winding));
        if (FParser.isSet(O.Ambient))
            test.AmbientTemperature = ParseTemperature(FParser.value(O.Ambient));
        const archive::TStored stored = archive.Store(test);
        if (stored.Outcome == archive::TStoreOutcome::Failed)
            return Fail({TExit::Unwritable, stored.Message});
        // A duplicate is only a warning on stderr: stored.Uuid is still printed and the exit code
        // is Done.
        if (stored.Outcome == archive::TStoreOutcome::AlreadyThere)
            Print(stderr, QStringLiteral("m712-archive: этот файл данных этого трансформатора уже в архиве"));
        Print(stdout, stored.Uuid);
        return int(TExit::Done);
    }

    int List(const archive::TArchive& archive, const QString& search)
    {
        QString lines;
        // One line per transformer with seven tab-separated fields and a trailing newline. An
        // empty result prints nothing and still exits Done.
        for (const archive::TTransformer& t : archive.Transformers(search))
            lines += QStringList{t.Uuid,
                                 t.Serial,
                                 t.Type,
                                 t.Maker,
                                 t.Place,
                                 QString::number(t.Tests),
                                 t.LastTest.toString(Qt::ISODate)}
                         .join(QLatin1Char('\t')) +
                     QLatin1Char('\n');
        QTextStream(stdout) << lines;
        return int(TExit::Done);
    }

    int Show(const archive::TArchive& archive, const QString& id)
    {
        // The lookup order matches compare: test UUID, then transformer UUID, then serial number.
        if (const auto test = archive.Test(id)) {
            QTextStream(stdout) << archivetool::TestJson(*test);
            return int(TExit::Done);
        }
        std::vector<archive::TTransformer> found;
        if (auto transformer = archive.Transformer(id))
            found.push_back(*transformer);
        else
            found = archive.TransformersBySerial(id);
        if (found.empty())
            return Fail({TExit::NotFound,
                         QStringLiteral("в архиве нет ни испытания, ни трансформатора «%1»").arg(id)});
        // Unlike compare, an ambiguous serial number lists each candidate's UUID, type and maker,
        // so the user can pick one.
        if (found.size() > 1) {
            QStringList which;
            for (const archive::TTransformer& t : found)
                which << QStringLiteral("%1 (%2, %3)").arg(t.Uuid, t.Type, t.Maker);
            return Fail({TExit::Usage,
                         QStringLiteral("заводской номер «%1» у нескольких трансформаторов, укажите UUID: %2")
                             .arg(id, which.join(QStringLiteral("; ")))});
        }
        QTextStream(stdout) << archivetool::HistoryJson(found.front(),
                                                        archive.History(found.front().Uuid, true));
        return int(TExit::Done);
    }

    int Export(const archive::TArchive& archive, const QString& uuid)
    {
        const auto test = archive.Test(uuid);
        if (!test)
            return Fail({TExit::NotFound, QStringLiteral("в архиве нет испытания «%1»").arg(uuid)});
        const QString folder = FParser.value(O.Output);
        // mkpath creates missing parent folders as well, and succeeds when the folder already
        // exists.
        if (!QDir().mkpath(folder))
            return Fail(
                {TExit::Unwritable,
                 QStringLiteral("Ошибка при записи файла: не удалось создать папку «%1»").arg(folder)});
        // The file names come from the serial number and the test time. E.g. a base "T1" and a
        // test at 14.03.2026 10:42 give "T1_2026-03-14_10-42.d5" and "T1_2026-03-14_10-42.tpj".
        QString base = shell::FileNamePart(test->Transformer.Serial);
        if (base.isEmpty())
            base = QStringLiteral("transformer");
        base += QLatin1Char('_') + test->Entry.Time.toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
        const bool testSet = test->Entry.Kind == archive::TInstrumentKind::TestSet;
        const QDir dir(folder);
        const QString dataFile =
            dir.filePath(base + (testSet ? QStringLiteral(".d5") : QStringLiteral(".r5")));
        const QString plateFile = dir.filePath(base + QStringLiteral(".tpj"));
        // The data file is written before the nameplate, so a failure on the nameplate leaves the
        // data file already written.
        for (const auto& [file, bytes] :
             {std::pair{dataFile, test->Data}, std::pair{plateFile, test->NameplateJson}}) {
            const auto written = shell::WriteFileAtomically(
                file, {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
            if (written.Outcome != shell::TWriteOutcome::Written)
                return Fail({TExit::Unwritable, QStringLiteral("Ошибка при записи файла «%1»%2")
                                                    .arg(file, written.Reason.isEmpty()
                                                                   ? QString()
                                                                   : QStringLiteral(": ") + written.Reason)});
        }
        // Both paths are printed, one per line, for a script to pick up.
        Print(stdout, dataFile + QLatin1Char('\n') + plateFile);
        return int(TExit::Done);
    }

    int Check(const archive::TArchive& archive)
    {
        const archive::TCheckReport report = archive.Check();
        // Every problem found is listed, one per line, after the archive path, and the exit code
        // is Damaged.
        if (!report.Clean())
            return Fail({TExit::Damaged, QStringLiteral("в архиве «%1» найдены ошибки:\n%2")
                                             .arg(archive.Path(), report.Problems.join(QLatin1Char('\n')))});
        Print(stdout, QStringLiteral("Архив «%1» цел: испытаний %2").arg(archive.Path()).arg(report.Tests));
        return int(TExit::Done);
    }

    const QCommandLineParser& FParser;
    const TOptions& O;
};

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before parsing, because CheckCommandLine reads
    // QCoreApplication::arguments().
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("m712-archive"));
    QCoreApplication::setApplicationVersion(QStringLiteral(M712_VERSION));

    TOptions options;
    QCommandLineParser parser;
    for (const QCommandLineOption* option : options.All())
        parser.addOption(*option);
    TCommand command;
    // command is filled in only when the command line is accepted; on error, the help hint is
    // added to the message.
    if (const QString error = CheckCommandLine(parser, options, command); !error.isEmpty())
        return Fail({TExit::Usage, error + QStringLiteral("\nСправка: m712-archive --help")});
    // Help and version come after the check, so an unknown option fails even when --help is also
    // given.
    if (parser.isSet(options.Help)) {
        Print(stdout, HelpText);
        return int(TExit::Done);
    }
    if (parser.isSet(options.Version)) {
        Print(stdout, QStringLiteral("m712-archive %1").arg(QStringLiteral(M712_VERSION)));
        return int(TExit::Done);
    }
    return TTool(parser, options).Run(command);
}
