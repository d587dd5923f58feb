#pragma once

#include "helpview.h"
#include "window/feature.h"

#include <QPointer>

namespace features::help {

inline const QString Caption = QStringLiteral("Справка");

// The side menu's last entry: the help page, built when first asked for, since the first window
// does not need it.
class THelpFeature final : public window::IFeature
{
public:
    THelpFeature(QWidget* window, THelpFacts facts) : FWindow(window), FFacts(std::move(facts)) {}

    void Show();
    THelpView* View() const { return FView; }

    std::vector<window::TFeatureEntry> Entries() override;
    void WindowClosing() override;

private:
    QWidget* FWindow;
    THelpFacts FFacts;
    QPointer<THelpView> FView;
};

} // namespace features::help
