#include "application.h"

#include "folders.h"
#include "systemcritical.h"

#include <QWidget>

namespace shell {

TApplication::TApplication(int& argc, char** argv, const QString& product) : QApplication(argc, argv)
{
    setApplicationName(product);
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
