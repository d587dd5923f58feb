/*
 * Sets up the application object and the session around a program's run. LoadQtTranslations looks
 * for Qt's Russian base texts first in Qt's own folder, then beside the program, and installs the
 * first it finds. TApplication names itself and loads them. TSession makes its system-critical
 * instance the program-wide one while it lives, and Run shows the main window and runs the loop;
 * its seams let tests replace both.
 */
#include "application.h"

#include "folders.h"
#include "systemcritical.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace shell {

bool LoadQtTranslations(QCoreApplication& application)
{
    // Parented to the application, so once installed it lives as long as the application; when
    // nothing loads, it is deleted below.
    auto* translator = new QTranslator(&application);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const auto found = [&](const QString& folder) {
        return translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    };
    if (found(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        found(QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
        application.installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

TApplication::TApplication(int& argc, char** argv, const QString& product) : QApplication(argc, argv)
{
    setApplicationName(product);
    setDesktopFileName(QStringLiteral("ru.m712.") + product.toLower());
    LoadQtTranslations(*this);
}

TSession::TCriticalInstance::TCriticalInstance(std::unique_ptr<TSystemCritical> instance)
    : Instance(std::move(instance))
{
    SetSystemCritical(Instance.get());
}

TSession::TCriticalInstance::~TCriticalInstance()
{
    SetSystemCritical(nullptr);
}

// Members are built in declaration order, so the program-wide instance is set before FValues is
// made and is cleared only after FValues is destroyed.
TSession::TSession(const QString& product, TSessionSeams seams)
    : FSeams(std::move(seams)),
      FCritical(FSeams.createSystemCritical ? FSeams.createSystemCritical() : std::make_unique<TSystemCritical>()),
      FValues(ProductFolders(product))
{
}

TSession::~TSession() = default;

int TSession::Run(QWidget& mainWindow, const std::function<void()>& whenShown)
{
    // The program owns the window; deleting itself on close would free it twice.
    mainWindow.setAttribute(Qt::WA_DeleteOnClose, false);
    mainWindow.show();
    if (whenShown)
        whenShown();
    const int exitCode = FSeams.runEventLoop ? FSeams.runEventLoop(mainWindow) : QApplication::exec();
    if (mainWindow.isVisible())
        mainWindow.close();
    return exitCode;
}

} // namespace shell
