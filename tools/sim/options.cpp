#include "options.h"

#include "meter.h"

#include <QCommandLineParser>

#include <cmath>

namespace sim {

namespace {

const QString CommandLetters = QStringLiteral("ILRQD");

struct TOptionSet
{
    QCommandLineOption Bind{"bind", "Address to listen on (default 192.168.11.1).", "address"};
    QCommandLineOption Port{"port", "UDP port (default 9700; 0 picks a free one).", "port"};
    QCommandLineOption Device{"device", "Instrument to play: test-set (default) or meter.", "kind"};
    QCommandLineOption Quiet{"quiet", "Print no RX/TX lines."};
    QCommandLineOption Timestamps{"timestamps",
                                  "End every RX and TX line with \" @\" and the time in milliseconds since "
                                  "the Unix epoch."};
    QCommandLineOption Silent{"silent", "Never answer."};
    QCommandLineOption Name{"name", "Identify with this name.", "text"};
    QCommandLineOption VersionText{"version-text", "Identify with this version text (markup, say).", "text"};
    QCommandLineOption SetupError{"setup-error", "Configure reply reports a settings error."};
    QCommandLineOption BadLength{"bad-length", "Replies to CMD (I, L, R, Q or D) have a wrong length.",
                                 "CMD"};
    QCommandLineOption BadContent{"bad-content",
                                  "Replies to CMD carry a wrong status byte (meter: R answers state 5, "
                                  "D and Q replies end after the current).",
                                  "CMD"};
    QCommandLineOption Late{"late", "The first reply to CMD comes after the reply window.", "CMD"};
    QCommandLineOption Stale{"stale", "Precede every reply with a copy carrying the previous packet number."};
    QCommandLineOption Drop{"drop", "Withhold the first N replies.", "N"};
    QCommandLineOption StopNak{
        "stop-nak", "Test set: refuse stop for this long after the first stop of a run.", "seconds"};
    QCommandLineOption LoseAfterPolls{"lose-after-polls", "Answer nothing once N poll replies went out.",
                                      "N"};
    QCommandLineOption StopDelay{"stop-delay",
                                 "Meter: report stopping for this long after the first stop "
                                 "(default 1, or from the winding's inductance with --transformer).",
                                 "seconds"};
    QCommandLineOption Overload{"overload", "Meter: current overload; stops itself instead of measuring."};
    QCommandLineOption VoltageFault{"voltage-fault",
                                    "Meter: voltage-input fault; stops itself instead of measuring."};
    QCommandLineOption SelfStop{"self-stop", "Meter: stops itself instead of measuring, giving no reason."};
    QCommandLineOption Transformer{
        "transformer",
        "Play a physical transformer: a built-in one or a nameplate file (keys below). Without it the "
        "instruments read a steady picture of fixed numbers.",
        "name|file"};
    QCommandLineOption PrintTruth{"print-truth",
                                  "Print the transformer's true values (ratio per tap, clock number, "
                                  "resistance per grid cell, losses) and exit."};
    QCommandLineOption CheckExport{"check-export",
                                   "Compare an export of M712 or M712R with the transformer's true values "
                                   "(ratio 0.1 %, clock number exact, resistance 0.5 %, losses 1 %, or one "
                                   "unit of the last digit shown), print a line per value and exit: 0 when "
                                   "something was compared and all of it matched, 1 otherwise.",
                                   "file"};
    QCommandLineOption Seed{"seed", "Seed of the measurement noise (default 712).", "N"};
    QCommandLineOption Taps{"taps",
                            "Taps (1..10) that successive ratio runs measure, in turn (default "
                            "1,2,...,10: each ratio run the next tap).",
                            "list"};
    QCommandLineOption Nominal{"nominal",
                               "Tests that successive runs at nominal voltage are wired for, in turn: "
                               "no-load, short-circuit (default no-load,short-circuit).",
                               "list"};
    QCommandLineOption Rows{"rows",
                            "Meter: grid rows (0 the low-voltage winding, 1..10 the high-voltage one at "
                            "that tap) that successive runs measure, in turn (default: row by row, a "
                            "new row whenever a run's connection is not right of the previous one).",
                            "list"};
    QCommandLineOption ReversedPhases{"reversed-phases",
                                      "The supply's phases run A-C-B: no A-B-C phase order bit, and the "
                                      "ratio test sees the group mirrored."};

    void AddTo(QCommandLineParser& parser) const
    {
        parser.addOptions({Bind,     Port,        Device,         Quiet,       Timestamps, Silent,
                           Name,     VersionText, SetupError,  BadLength,      BadContent,  Late,       Stale,
                           Drop,     StopNak,     LoseAfterPolls, StopDelay,   Overload,   VoltageFault,
                           SelfStop, Transformer, PrintTruth,     CheckExport, Seed,       Taps,
                           Nominal,  Rows,        ReversedPhases});
    }
};

bool ReadCount(const QString& text, int maximum, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0 && value <= maximum;
}

bool ReadCommands(const QStringList& values, QByteArray& commands)
{
    for (const QString& value : values) {
        if (value.size() != 1 || !CommandLetters.contains(value[0]))
            return false;
        commands.append(value[0].toLatin1());
    }
    return true;
}

bool ReadSeconds(const QString& text, int& milliseconds)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 86400)
        return false;
    milliseconds = int(std::lround(seconds * 1000));
    return true;
}

// Fills the fault switches; returns the offending option's name, or an empty text.
QString ReadFaults(const QCommandLineParser& parser, const TOptionSet& o, TFaults& faults)
{
    faults.Silent = parser.isSet(o.Silent);
    if (parser.isSet(o.Name))
        faults.Name = parser.value(o.Name);
    if (parser.isSet(o.VersionText))
        faults.Version = parser.value(o.VersionText);
    faults.SetupError = parser.isSet(o.SetupError);
    if (!ReadCommands(parser.values(o.BadLength), faults.BadLength))
        return o.BadLength.names().first();
    if (!ReadCommands(parser.values(o.BadContent), faults.BadContent))
        return o.BadContent.names().first();
    if (!ReadCommands(parser.values(o.Late), faults.Late))
        return o.Late.names().first();
    faults.Stale = parser.isSet(o.Stale);
    if (parser.isSet(o.Drop) && !ReadCount(parser.value(o.Drop), 1000000, faults.Drop))
        return o.Drop.names().first();
    if (parser.isSet(o.StopNak) && !ReadSeconds(parser.value(o.StopNak), faults.StopNakMs))
        return o.StopNak.names().first();
    if (parser.isSet(o.LoseAfterPolls)) {
        int polls = 0;
        if (!ReadCount(parser.value(o.LoseAfterPolls), 1000000, polls))
            return o.LoseAfterPolls.names().first();
        faults.LoseAfterPolls = polls;
    }
    if (parser.isSet(o.StopDelay)) {
        int ms = 0;
        if (!ReadSeconds(parser.value(o.StopDelay), ms))
            return o.StopDelay.names().first();
        faults.StopDelayMs = ms;
    }
    if (parser.isSet(o.SelfStop) || parser.isSet(o.Overload) || parser.isSet(o.VoltageFault))
        faults.SelfStopFlags = std::uint8_t((parser.isSet(o.Overload) ? OverloadFlag : 0) |
                                            (parser.isSet(o.VoltageFault) ? VoltageInputFlag : 0));
    return {};
}

// A comma-separated list of whole numbers within [minimum, maximum].
bool ReadNumbers(const QString& text, int minimum, int maximum, QList<int>& values)
{
    values.clear();
    for (const QString& item : text.split(',')) {
        bool ok = false;
        const int value = item.trimmed().toInt(&ok);
        if (!ok || value < minimum || value > maximum)
            return false;
        values << value;
    }
    return true;
}

bool ReadNominalTests(const QString& text, QList<TNominalTest>& tests)
{
    tests.clear();
    for (const QString& item : text.split(',')) {
        const QString name = item.trimmed();
        if (name == QLatin1String("no-load"))
            tests << TNominalTest::NoLoad;
        else if (name == QLatin1String("short-circuit"))
            tests << TNominalTest::ShortCircuit;
        else
            return false;
    }
    return true;
}

// Fills the physical model; returns what is wrong, or an empty text.
QString ReadModel(const QCommandLineParser& parser, const TOptionSet& o, std::optional<TModelOptions>& model)
{
    const QList<const QCommandLineOption*> modelOnly{&o.PrintTruth, &o.CheckExport, &o.Seed,          &o.Taps,
                                                     &o.Nominal,    &o.Rows,        &o.ReversedPhases};
    if (!parser.isSet(o.Transformer)) {
        for (const QCommandLineOption* option : modelOnly)
            if (parser.isSet(*option))
                return QStringLiteral("--%1 needs --transformer").arg(option->names().first());
        return {};
    }
    QString error;
    const std::optional<TNameplate> nameplate = LoadNameplate(parser.value(o.Transformer), error);
    if (!nameplate)
        return error;
    TModelOptions m;
    m.Nameplate = *nameplate;
    const auto bad = [](const QCommandLineOption& option) {
        return QStringLiteral("Bad value for --%1").arg(option.names().first());
    };
    if (parser.isSet(o.CheckExport) && parser.value(o.CheckExport).isEmpty())
        return bad(o.CheckExport);
    if (parser.isSet(o.Seed)) {
        bool ok = false;
        m.Seed = parser.value(o.Seed).toUInt(&ok);
        if (!ok)
            return bad(o.Seed);
    }
    if (parser.isSet(o.Taps) && !ReadNumbers(parser.value(o.Taps), 1, TapCount, m.Taps))
        return bad(o.Taps);
    if (parser.isSet(o.Nominal) && !ReadNominalTests(parser.value(o.Nominal), m.NominalTests))
        return bad(o.Nominal);
    if (parser.isSet(o.Rows) && !ReadNumbers(parser.value(o.Rows), 0, TapCount, m.Rows))
        return bad(o.Rows);
    m.ReversedPhases = parser.isSet(o.ReversedPhases);
    model = m;
    return {};
}

QString HelpText(const QCommandLineParser& parser)
{
    return parser.helpText() + "\nBuilt-in transformers: " + BuiltInNames().join(", ") +
           ".\nA nameplate file holds \"key = value\" lines ('#' starts a comment; a decimal comma is "
           "read as a point):\n" +
           NameplateKeysHelp() +
           "Neither instrument is told the tap or the winding it measures: each new run (the first "
           "start after a configure) takes the next entry of --taps, --nominal or --rows.\n";
}

} // namespace

TParseResult ParseOptions(const QStringList& arguments, TSimOptions& options, QString& text)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays the test set or the resistance meter on UDP. Prints LISTENING <address> <port> once "
        "bound, RX <sender-port> <hex> per request and TX <hex> per reply.");
    const QCommandLineOption help = parser.addHelpOption();
    const TOptionSet o;
    o.AddTo(parser);
    if (!parser.parse(arguments)) {
        text = parser.errorText();
        return TParseResult::Error;
    }
    if (parser.isSet(help)) {
        text = HelpText(parser);
        return TParseResult::Help;
    }
    if (!parser.positionalArguments().isEmpty()) {
        text = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return TParseResult::Error;
    }
    QString bad;
    if (parser.isSet(o.Bind) && !options.Bind.setAddress(parser.value(o.Bind)))
        bad = o.Bind.names().first();
    int port = options.Port;
    if (parser.isSet(o.Port) && !ReadCount(parser.value(o.Port), 65535, port))
        bad = o.Port.names().first();
    options.Port = quint16(port);
    if (parser.isSet(o.Device))
        options.Device = parser.value(o.Device);
    options.Quiet = parser.isSet(o.Quiet);
    options.Timestamps = parser.isSet(o.Timestamps);
    if (bad.isEmpty())
        bad = ReadFaults(parser, o, options.Faults);
    if (!bad.isEmpty()) {
        text = QStringLiteral("Bad value for --%1").arg(bad);
        return TParseResult::Error;
    }
    text = ReadModel(parser, o, options.Model);
    if (!text.isEmpty())
        return TParseResult::Error;
    options.PrintTruth = parser.isSet(o.PrintTruth);
    options.CheckExportFile = parser.value(o.CheckExport);
    return TParseResult::Run;
}

} // namespace sim
