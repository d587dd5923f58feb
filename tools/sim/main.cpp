// m712-sim: plays an instrument of M712 or M712R on UDP for tests, demos and new users.
#include "device.h"
#include "options.h"
#include "server.h"
#include "termination.h"
#include "transformer.h"
#include "truth.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int Fail(const QString& message, int code)
{
    std::fprintf(stderr, "m712-sim: %s\n", qPrintable(message));
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    sim::TSimOptions options;
    QString text;
    switch (sim::ParseOptions(app.arguments(), options, text)) {
    case sim::TParseResult::Help:
        std::fputs(qPrintable(text), stdout);
        return 0;
    case sim::TParseResult::Error:
        return Fail(text, 2);
    case sim::TParseResult::Run:
        break;
    }
    if (options.PrintTruth) {
        std::fputs(qPrintable(sim::TruthText(sim::TTransformer(options.Model->Nameplate))), stdout);
        return 0;
    }
    auto device = sim::CreateDevice(options);
    if (!device)
        return Fail(QStringLiteral("unknown device \"%1\" (known: test-set, meter)").arg(options.Device), 2);
    sim::QuitOnTermination(app); // before LISTENING, so that a client seeing it may signal at once
    sim::TSimServer server(std::move(device), options.Faults, options.Quiet);
    QString error;
    if (!server.Listen(options.Bind, options.Port, error))
        return Fail(QStringLiteral("cannot listen on %1 port %2: %3")
                        .arg(options.Bind.toString())
                        .arg(options.Port)
                        .arg(error),
                    1);
    return app.exec();
}
