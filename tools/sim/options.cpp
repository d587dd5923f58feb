/*
 * Turns the simulator's command line into TSimOptions and a text to print. ParseOptions registers
 * every option of a TOptionSet with a QCommandLineParser, answers --help with an extended text,
 * then reads the network and device switches, the link faults through ReadFaults and, only when
 * those are valid, the physical model through ReadModel and ReadTransformerFaults. Each reader
 * yields the name of, or a message about, the first bad option, and ParseOptions then stops with
 * TParseResult::Error. Model options are refused without --transformer, and options.Model is
 * assigned only once the whole model has been read.
 */
#include "options.h"

#include "meter.h"

#include <QCommandLineParser>

#include <cmath>

namespace sim {

namespace {

// The commands --bad-length, --bad-content and --late may name, matched case-sensitively, so "i"
// is refused.
const QString CommandLetters = QStringLiteral("ILRQD");

// One instance is registered by ParseOptions, and the readers test isSet and value on these same
// objects.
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
    QCommandLineOption Blackout{"blackout",
                                "Once N poll replies went out, the link is down both ways for MS "
                                "milliseconds (requests are neither heard nor answered), then back.",
                                "N:MS"};
    QCommandLineOption DropStartAcks{"drop-start-acks", "Carry out every start, but lose its reply."};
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
                                  "Print the transformer's true values (ratio per tap and pair, clock "
                                  "number, resistance per grid cell, losses) and the verdicts the programs "
                                  "should reach (below), and exit."};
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
    QCommandLineOption ShortedTurn{
        "shorted-turn",
        "PERCENT of the high-voltage turns of phase PHASE (A, B or C) are shorted: "
        "that limb's turns ratio is PERCENT lower (above 0, at most 50), which the "
        "ratio of the pairs fed from the limb shows (Dyn11, Yyn0: two pairs; a "
        "delta or zigzag low-voltage side: mostly one pair, the others a little).",
        "PHASE:PERCENT"};
    QCommandLineOption WrongGroup{"wrong-group",
                                  "The windings are connected as GROUP (e.g. Dyn5), whatever the nameplate "
                                  "says: the ratio test reports GROUP's angles, the ratios stay.",
                                  "GROUP"};
    QCommandLineOption ContactFault{"contact-fault",
                                    "A bad tap-changer contact at tap TAP (1..10): every high-voltage "
                                    "resistance the meter reads at that tap is MILLIOHM higher (above 0, at "
                                    "most 1000000).",
                                    "TAP:MILLIOHM"};
    QCommandLineOption Imbalance{"imbalance",
                                 "The resistance of phase PHASE's windings (both sides, every row) is "
                                 "PERCENT higher (above 0, at most 100).",
                                 "PHASE:PERCENT"};
    QCommandLineOption WindingTemperature{
        "winding-temperature",
        "The windings are at C degrees (-50..200) during the tests: the meter's resistances and the I2R part "
        "of the load loss are those at C, the eddy and stray losses scale inversely (default: the "
        "nameplate's reference temperature, 75 unless it says otherwise).",
        "C"};

    // An option left out of these lists would make parse() fail on it as unknown.
    void AddTo(QCommandLineParser& parser) const
    {
        parser.addOptions({Bind,        Port,           Device,    Quiet,      Timestamps,   Silent,  Name,
                           VersionText, SetupError,     BadLength, BadContent, Late,         Stale,   Drop,
                           StopNak,     LoseAfterPolls, StopDelay, Overload,   VoltageFault, SelfStop});
        parser.addOptions({Transformer, PrintTruth, CheckExport, Seed, Taps, Nominal, Rows, ReversedPhases});
        parser.addOptions({ShortedTurn, WrongGroup, ContactFault, Imbalance, WindingTemperature});
        parser.addOptions({Blackout, DropStartAcks});
    }
};

// Whole numbers from 0 to maximum, both inclusive; a sign, a fraction or an overflow fails.
bool ReadCount(const QString& text, int maximum, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0 && value <= maximum;
}

// Each value of a repeated option must be one letter of CommandLetters: --late I --late Q appends
// "IQ"; no values leaves commands as it was and succeeds.
bool ReadCommands(const QStringList& values, QByteArray& commands)
{
    for (const QString& value : values) {
        if (value.size() != 1 || !CommandLetters.contains(value[0]))
            return false;
        commands.append(value[0].toLatin1());
    }
    return true;
}

// Seconds, possibly fractional, up to one day, rounded to whole milliseconds: 1.5 gives 1500 and
// 0.0004 gives 0.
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
    // Switches are read in this order, and the first bad value ends the read with the fields
    // already filled left as they are.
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
    // Up to 1000000 replies; left at its default when the option is absent.
    if (parser.isSet(o.Drop) && !ReadCount(parser.value(o.Drop), 1000000, faults.Drop))
        return o.Drop.names().first();
    if (parser.isSet(o.StopNak) && !ReadSeconds(parser.value(o.StopNak), faults.StopNakMs))
        return o.StopNak.names().first();
    // Read through a local so that the field is assigned only a count that passed the check.
    if (parser.isSet(o.LoseAfterPolls)) {
        int polls = 0;
        if (!ReadCount(parser.value(o.LoseAfterPolls), 1000000, polls))
            return o.LoseAfterPolls.names().first();
        faults.LoseAfterPolls = polls;
    }
    if (parser.isSet(o.Blackout)) {
        // N:MS such as 20:1500 takes the link down for 1.5 s after 20 poll replies; both parts
        // must be whole numbers with MS at most 3600000, so 20:1.5 is refused.
        const QStringList parts = parser.value(o.Blackout).split(':');
        TFaults::TBlackout blackout;
        if (parts.size() != 2 || !ReadCount(parts[0], 1000000, blackout.AfterPolls) ||
            !ReadCount(parts[1], 3600000, blackout.Ms))
            return o.Blackout.names().first();
        faults.Blackout = blackout;
    }
    faults.DropStartAcks = parser.isSet(o.DropStartAcks);
    // Through a local as with the poll count; the seconds become milliseconds.
    if (parser.isSet(o.StopDelay)) {
        int ms = 0;
        if (!ReadSeconds(parser.value(o.StopDelay), ms))
            return o.StopDelay.names().first();
        faults.StopDelayMs = ms;
    }
    // Any of the three switches sets the flags: --self-stop alone gives 0, a stop with no reason,
    // while --overload and --voltage-fault each add their bit, and both together set both.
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

// Names are trimmed and case-sensitive; the list is rebuilt from empty and repeats are kept.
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

// Both bounds inclusive; non-finite results are refused.
bool ReadNumber(const QString& text, double minimum, double maximum, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value >= minimum && value <= maximum;
}

// "PHASE:PERCENT" with the phase A, B or C and the percentage above 0 and at most the maximum.
bool ReadPhaseFault(const QString& text, double maximum, std::optional<TPhaseFault>& fault)
{
    // Trimmed and upper-cased, so " b:5" reads as phase B.
    const QString phase = text.section(':', 0, 0).trimmed().toUpper();
    double percent = 0;
    // Exactly one colon. The size test is needed because contains would accept "AB" as part of
    // "ABC". ReadNumber's lower bound is inclusive, so 0 is refused separately to keep the
    // percentage above 0.
    if (text.count(':') != 1 || phase.size() != 1 || !QStringLiteral("ABC").contains(phase) ||
        !ReadNumber(text.section(':', 1), 0, maximum, percent) || percent == 0)
        return false;
    // The phase becomes an index: "B:5" gives phase 1 with 5 %.
    fault = TPhaseFault{int(phase[0].unicode() - 'A'), percent};
    return true;
}

bool ReadContactFault(const QString& text, std::optional<TContactFault>& fault)
{
    int tap = 0;
    double milliohms = 0;
    // ReadCount admits 0..TapCount and tap < 1 drops the 0: "3:250" gives tap 3 with 250
    // milliohms, while "0:250" and "3:0" fail.
    if (text.count(':') != 1 || !ReadCount(text.section(':', 0, 0).trimmed(), TapCount, tap) || tap < 1 ||
        !ReadNumber(text.section(':', 1), 0, 1e6, milliohms) || milliohms == 0)
        return false;
    fault = TContactFault{tap, milliohms};
    return true;
}

// Fills what is wrong with the transformer; returns what is wrong with the switches, or an empty text.
QString ReadTransformerFaults(const QCommandLineParser& parser, const TOptionSet& o, TTransformerFaults& f)
{
    // Unlike ReadFaults, these readers return the whole message, including the form the option
    // expects.
    const auto bad = [](const QCommandLineOption& option, const QString& expected) {
        return QStringLiteral("Bad value for --%1: expected %2").arg(option.names().first(), expected);
    };
    if (parser.isSet(o.ShortedTurn) && !ReadPhaseFault(parser.value(o.ShortedTurn), 50, f.ShortedTurn))
        return bad(o.ShortedTurn, "PHASE:PERCENT, PHASE A, B or C, PERCENT above 0 and at most 50");
    if (parser.isSet(o.WrongGroup)) {
        QString why;
        // ParseVectorGroup's own reason goes into the message, such as a clock number the windings
        // cannot give.
        f.WiredGroup = ParseVectorGroup(parser.value(o.WrongGroup), why);
        if (!f.WiredGroup)
            return QStringLiteral("Bad value for --%1: %2").arg(o.WrongGroup.names().first(), why);
    }
    if (parser.isSet(o.ContactFault) && !ReadContactFault(parser.value(o.ContactFault), f.Contact))
        return bad(o.ContactFault, "TAP:MILLIOHM, TAP 1..10, MILLIOHM above 0 and at most 1000000");
    if (parser.isSet(o.Imbalance) && !ReadPhaseFault(parser.value(o.Imbalance), 100, f.Imbalance))
        return bad(o.Imbalance, "PHASE:PERCENT, PHASE A, B or C, PERCENT above 0 and at most 100");
    // Stored only when given; an absent option leaves WindingTemperature as it was.
    if (parser.isSet(o.WindingTemperature)) {
        double celsius = 0;
        if (!ReadNumber(parser.value(o.WindingTemperature), -50, 200, celsius))
            return bad(o.WindingTemperature, "degrees C from -50 to 200");
        f.WindingTemperature = celsius;
    }
    return {};
}

// Fills the physical model; returns what is wrong, or an empty text.
QString ReadModel(const QCommandLineParser& parser, const TOptionSet& o, std::optional<TModelOptions>& model)
{
    // Options that mean something only for the physical model.
    const QList<const QCommandLineOption*> modelOnly{
        &o.PrintTruth, &o.CheckExport,  &o.Seed,           &o.Taps,
        &o.Nominal,    &o.Rows,         &o.ReversedPhases, &o.ShortedTurn,
        &o.WrongGroup, &o.ContactFault, &o.Imbalance,      &o.WindingTemperature};
    // Without --transformer, the first of these that is set is an error, and model is left as it
    // was.
    if (!parser.isSet(o.Transformer)) {
        for (const QCommandLineOption* option : modelOnly)
            if (parser.isSet(*option))
                return QStringLiteral("--%1 needs --transformer").arg(option->names().first());
        return {};
    }
    QString error;
    // LoadNameplate's message already names the file or lists the built-ins, so it is returned as
    // it stands.
    const std::optional<TNameplate> nameplate = LoadNameplate(parser.value(o.Transformer), error);
    if (!nameplate)
        return error;
    TModelOptions m;
    m.Nameplate = *nameplate;
    const auto bad = [](const QCommandLineOption& option) {
        return QStringLiteral("Bad value for --%1").arg(option.names().first());
    };
    // An empty file name, as in --check-export=, is refused.
    if (parser.isSet(o.CheckExport) && parser.value(o.CheckExport).isEmpty())
        return bad(o.CheckExport);
    if (parser.isSet(o.Seed)) {
        bool ok = false;
        // Any unsigned 32-bit number; a sign, a fraction or an overflow fails.
        m.Seed = parser.value(o.Seed).toUInt(&ok);
        if (!ok)
            return bad(o.Seed);
    }
    // Taps run 1..TapCount and rows 0..TapCount, row 0 being the low-voltage winding as the --rows
    // help says.
    if (parser.isSet(o.Taps) && !ReadNumbers(parser.value(o.Taps), 1, TapCount, m.Taps))
        return bad(o.Taps);
    if (parser.isSet(o.Nominal) && !ReadNominalTests(parser.value(o.Nominal), m.NominalTests))
        return bad(o.Nominal);
    if (parser.isSet(o.Rows) && !ReadNumbers(parser.value(o.Rows), 0, TapCount, m.Rows))
        return bad(o.Rows);
    m.ReversedPhases = parser.isSet(o.ReversedPhases);
    // The transformer faults return a whole message, passed on unchanged.
    const QString faults = ReadTransformerFaults(parser, o, m.TransformerFaults);
    if (!faults.isEmpty())
        return faults;
    // Reached only after every value passed.
    model = m;
    return {};
}

// Appended to --help; it describes the --print-truth output and the comparison rules, none of
// which is computed here.
const QString TruthVerdictsHelp = QStringLiteral(
    "--print-truth ends with one line per item the programs judge, the verdict last:\n"
    "  judge ratio <tap> <AB|BC|CA> <v>       within 0.5 % of the nameplate's ratio at the tap\n"
    "  judge group <tap> <v>                  the clock number the angles show is the nameplate's\n"
    "  judge no-load-loss <v>                 at most 15 % above the nameplate's\n"
    "  judge no-load-current <v>              at most 30 % above the nameplate's\n"
    "  judge load-loss <v>                    at rated current and the reference temperature, at most "
    "15 % above\n"
    "  judge impedance <v>                    at rated current, within 10 % of the nameplate's\n"
    "  judge imbalance <row> <pairs|phases> <v>  (max - min) / mean of the row's three at most 2 %\n"
    "  judge trend <tap> <v>                  taps 2..10: every resistance stepped from the previous tap "
    "the way the turns did\n"
    "<v> is pass, fail or marginal (so near the limit that the instruments' noise decides). An item "
    "without a line is not judged.\n"
    "Then one line per item a comparison with an earlier test must flag or not: this transformer with its "
    "faults (--shorted-turn, --contact-fault, --imbalance) against the same transformer without them, "
    "both at the reference temperature (a --winding-temperature of either test is corrected away and "
    "flags nothing):\n"
    "  compare ratio <tap> <AB|BC|CA> <c>     changed by more than 0.5 %\n"
    "  compare resistance <row> <channel> <c> changed by more than 2 % (every cell the windings have)\n"
    "  compare low-voltage-loss <c>           \"Pобщ.\" at the same voltage up by more than 10 %\n"
    "  compare no-load-loss <c>               at rated voltage up by more than 10 %\n"
    "  compare no-load-current <c>            at rated voltage up by more than 30 %\n"
    "  compare load-loss <c>                  at rated current, up by more than 5 %\n"
    "  compare impedance <c>                  uk changed by more than 3 %\n"
    "<c> is flag, same or marginal; a change within the two readings' last digits shown is the same.\n");

// QCommandLineParser's own listing, followed by the built-in names, the nameplate keys, how runs
// pick their tap or row, and the verdict key.
QString HelpText(const QCommandLineParser& parser)
{
    return parser.helpText() + "\nBuilt-in transformers: " + BuiltInNames().join(", ") +
           ".\nA nameplate file holds \"key = value\" lines ('#' starts a comment; a decimal comma is "
           "read as a point):\n" +
           NameplateKeysHelp() +
           "Neither instrument is told the tap or the winding it measures: each new run (the first "
           "start after a configure) takes the next entry of --taps, --nominal or --rows.\n" +
           TruthVerdictsHelp;
}

} // namespace

// Sets text for every outcome: the parser's error, the help text, or a reason for
// TParseResult::Error; on Run it may hold ReadModel's empty result.
TParseResult ParseOptions(const QStringList& arguments, TSimOptions& options, QString& text)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays the test set or the resistance meter on UDP. Prints LISTENING <address> <port> once "
        "bound, RX <sender-port> <hex> per request and TX <hex> per reply.");
    const QCommandLineOption help = parser.addHelpOption();
    const TOptionSet o;
    o.AddTo(parser);
    // parse() rather than process() keeps the parser from printing and exiting, so errors and help
    // come back as text for the caller.
    if (!parser.parse(arguments)) {
        text = parser.errorText();
        return TParseResult::Error;
    }
    // Help is answered before any value is checked, so --help works alongside bad values.
    if (parser.isSet(help)) {
        text = HelpText(parser);
        return TParseResult::Help;
    }
    // No positional arguments are taken; the first one is named.
    if (!parser.positionalArguments().isEmpty()) {
        text = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return TParseResult::Error;
    }
    QString bad;
    // A bad address or port is noted and reading goes on; the fault switches are read only if both
    // passed.
    if (parser.isSet(o.Bind) && !options.Bind.setAddress(parser.value(o.Bind)))
        bad = o.Bind.names().first();
    // Starting from the current port keeps the default when --port is absent; 0 lets the system
    // pick, as the option's help says.
    int port = options.Port;
    if (parser.isSet(o.Port) && !ReadCount(parser.value(o.Port), 65535, port))
        bad = o.Port.names().first();
    options.Port = quint16(port);
    // The device name is not checked here.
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
    // Run only after the link options are valid; ReadModel returns a full message rather than an
    // option name.
    text = ReadModel(parser, o, options.Model);
    if (!text.isEmpty())
        return TParseResult::Error;
    options.PrintTruth = parser.isSet(o.PrintTruth);
    // value() of an unset option is empty, so CheckExportFile is empty unless --check-export was
    // given.
    options.CheckExportFile = parser.value(o.CheckExport);
    return TParseResult::Run;
}

} // namespace sim
