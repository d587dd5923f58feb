#include "application.h"

#include "folders.h"
#include "shellvalues.h"
#include "systemcritical.h"

#include <QApplication>
#include <QWidget>

namespace shell {
namespace {

// Makes one TSystemCritical the program-wide instance for the lifetime of the guard.
class TCriticalInstance
{
public:
    explicit TCriticalInstance(std::unique_ptr<TSystemCritical> instance) : FInstance(std::move(instance))
    {
        SetSystemCritical(FInstance.get());
    }
    ~TCriticalInstance() { SetSystemCritical(nullptr); }
    TCriticalInstance(const TCriticalInstance&) = delete;
    TCriticalInstance& operator=(const TCriticalInstance&) = delete;

private:
    std::unique_ptr<TSystemCritical> FInstance;
};

template <typename T> auto CreateOrNull(const std::function<T()>& factory)
{
    return factory ? factory() : T();
}

} // namespace

int RunSession(const QString& product, const TProgramParts& parts, const TSessionSeams& seams)
{
    const TCriticalInstance critical(seams.createSystemCritical ? seams.createSystemCritical()
                                                                : std::make_unique<TSystemCritical>());
    const TShellValues values(ProductFolders(product));
    std::shared_ptr<void> linkValues = CreateOrNull(parts.createLinkValues);
    std::unique_ptr<QWidget> mainWindow = CreateOrNull(parts.createMainWindow);
    // The sequence owns the window; deleting itself on close would free it twice.
    if (mainWindow)
        mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<QObject> fileForm = CreateOrNull(parts.createFileForm);

    int exitCode = 0;
    if (mainWindow) {
        mainWindow->show();
        exitCode = seams.runEventLoop ? seams.runEventLoop(*mainWindow) : QApplication::exec();
        // The loop can also end without the window closing (a quit from elsewhere); its close
        // handler must still end the test run and save the placement before the link goes.
        if (mainWindow->isVisible())
            mainWindow->close();
    }

    fileForm.reset();
    mainWindow.reset();
    linkValues.reset();
    return exitCode;
}

int RunApplication(int& argc, char** argv, const QString& product, const TProgramParts& parts)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(product);
    return RunSession(product, parts);
}

} // namespace shell
