// m712-sim: plays an instrument of M712 or M712R on UDP for tests, demos and new users.
#include "device.h"
#include "exportcheck.h"
#include "options.h"
#include "server.h"
#include "termination.h"
#include "transformer.h"
#include "truth.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// Prints the message on stderr and hands back the exit code, so callers can end with return
// Fail(...); usage and read errors use 2, a failed listen uses 1.
int Fail(const QString& message, int code)
{
    std::fprintf(stderr, "m712-sim: %s\n", qPrintable(message));
    return code;
}

// Compares an export with the transformer; the exit code tells whether it matched.
int CheckExportFile(const QString& fileName, const sim::TTransformer& transformer)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()), 2);
    // Reads at most 1 MiB (1 << 20 bytes) of the export.
    const sim::TExportCheck check = sim::CheckExport(transformer, file.read(1 << 20));
    for (const QString& line : check.Lines)
        std::printf("%s\n", qPrintable(line));
    // Exit codes: 0 when the export matched, 1 when it did not, 2 when the file could not be read.
    return check.Passed() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    sim::TSimOptions options;
    QString text;
    // ParseOptions fills either options or text, which holds the help or the error message.
    switch (sim::ParseOptions(app.arguments(), options, text)) {
    case sim::TParseResult::Help:
        std::fputs(qPrintable(text), stdout);
        return 0;
    case sim::TParseResult::Error:
        return Fail(text, 2);
    case sim::TParseResult::Run:
        break;
    }
    // With a named transformer, printing the truth and checking an export both return before any
    // device or socket exists.
    if (options.Model) {
        const sim::TTransformer transformer(options.Model->Nameplate, options.Model->TransformerFaults);
        if (options.PrintTruth) {
            std::fputs(qPrintable(sim::TruthText(transformer, options.Model->ReversedPhases)), stdout);
            return 0;
        }
        if (!options.CheckExportFile.isEmpty())
            return CheckExportFile(options.CheckExportFile, transformer);
    }
    auto device = sim::CreateDevice(options);
    if (!device)
        return Fail(QStringLiteral("unknown device \"%1\" (known: test-set, meter)").arg(options.Device), 2);
    sim::QuitOnTermination(app); // before LISTENING, so that a client seeing it may signal at once
    sim::TSimServer server(std::move(device), options);
    QString error;
    // On failure Listen leaves the reason in error, and the program exits with code 1.
    if (!server.Listen(options.Bind, options.Port, error))
        return Fail(QStringLiteral("cannot listen on %1 port %2: %3")
                        .arg(options.Bind.toString())
                        .arg(options.Port)
                        .arg(error),
                    1);
    // Serves until QuitOnTermination stops the event loop.
    return app.exec();
}
